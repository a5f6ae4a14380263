
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/script/entries.cpp" "CMakeFiles/dodoveze_script.dir/script/entries.cpp.o" "gcc" "CMakeFiles/dodoveze_script.dir/script/entries.cpp.o.d"
  "/work/main/script/flow.cpp" "CMakeFiles/dodoveze_script.dir/script/flow.cpp.o" "gcc" "CMakeFiles/dodoveze_script.dir/script/flow.cpp.o.d"
  "/work/main/script/questions.cpp" "CMakeFiles/dodoveze_script.dir/script/questions.cpp.o" "gcc" "CMakeFiles/dodoveze_script.dir/script/questions.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-deb/CMakeFiles/dodoveze_screens.dir/DependInfo.cmake"
  "/work/main/build-deb/CMakeFiles/dodoveze_appfile.dir/DependInfo.cmake"
  "/work/main/build-deb/CMakeFiles/dodoveze_tune.dir/DependInfo.cmake"
  "/work/main/build-deb/CMakeFiles/dodoveze_console.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
