CMakeFiles/dodoveze_tune.dir/notes_data.cpp.o: \
 /work/main/build-deb/notes_data.cpp /usr/include/stdc-predef.h
