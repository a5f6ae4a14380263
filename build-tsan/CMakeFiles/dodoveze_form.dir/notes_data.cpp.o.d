CMakeFiles/dodoveze_form.dir/notes_data.cpp.o: \
 /work/main/build-tsan/notes_data.cpp /usr/include/stdc-predef.h
