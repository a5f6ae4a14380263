CMakeFiles/dodoveze_tune.dir/codes_data.cpp.o: \
 /work/main/build-deb/codes_data.cpp /usr/include/stdc-predef.h
