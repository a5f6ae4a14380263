
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/appfile/application_file.cpp" "CMakeFiles/dodoveze_form.dir/appfile/application_file.cpp.o" "gcc" "CMakeFiles/dodoveze_form.dir/appfile/application_file.cpp.o.d"
  "/work/main/appfile/short_names.cpp" "CMakeFiles/dodoveze_form.dir/appfile/short_names.cpp.o" "gcc" "CMakeFiles/dodoveze_form.dir/appfile/short_names.cpp.o.d"
  "/work/main/appfile/text_files.cpp" "CMakeFiles/dodoveze_form.dir/appfile/text_files.cpp.o" "gcc" "CMakeFiles/dodoveze_form.dir/appfile/text_files.cpp.o.d"
  "/work/main/build-tsan/notes_data.cpp" "CMakeFiles/dodoveze_form.dir/notes_data.cpp.o" "gcc" "CMakeFiles/dodoveze_form.dir/notes_data.cpp.o.d"
  "/work/main/screens/art.cpp" "CMakeFiles/dodoveze_form.dir/screens/art.cpp.o" "gcc" "CMakeFiles/dodoveze_form.dir/screens/art.cpp.o.d"
  "/work/main/screens/completion.cpp" "CMakeFiles/dodoveze_form.dir/screens/completion.cpp.o" "gcc" "CMakeFiles/dodoveze_form.dir/screens/completion.cpp.o.d"
  "/work/main/screens/page_header.cpp" "CMakeFiles/dodoveze_form.dir/screens/page_header.cpp.o" "gcc" "CMakeFiles/dodoveze_form.dir/screens/page_header.cpp.o.d"
  "/work/main/screens/title.cpp" "CMakeFiles/dodoveze_form.dir/screens/title.cpp.o" "gcc" "CMakeFiles/dodoveze_form.dir/screens/title.cpp.o.d"
  "/work/main/script/entries.cpp" "CMakeFiles/dodoveze_form.dir/script/entries.cpp.o" "gcc" "CMakeFiles/dodoveze_form.dir/script/entries.cpp.o.d"
  "/work/main/script/flow.cpp" "CMakeFiles/dodoveze_form.dir/script/flow.cpp.o" "gcc" "CMakeFiles/dodoveze_form.dir/script/flow.cpp.o.d"
  "/work/main/script/questions.cpp" "CMakeFiles/dodoveze_form.dir/script/questions.cpp.o" "gcc" "CMakeFiles/dodoveze_form.dir/script/questions.cpp.o.d"
  "/work/main/tune/player.cpp" "CMakeFiles/dodoveze_form.dir/tune/player.cpp.o" "gcc" "CMakeFiles/dodoveze_form.dir/tune/player.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-tsan/CMakeFiles/dodoveze_console.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
