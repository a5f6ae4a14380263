
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/appfile/application_file.cpp" "CMakeFiles/dodoveze_appfile.dir/appfile/application_file.cpp.o" "gcc" "CMakeFiles/dodoveze_appfile.dir/appfile/application_file.cpp.o.d"
  "/work/main/appfile/short_names.cpp" "CMakeFiles/dodoveze_appfile.dir/appfile/short_names.cpp.o" "gcc" "CMakeFiles/dodoveze_appfile.dir/appfile/short_names.cpp.o.d"
  "/work/main/appfile/text_files.cpp" "CMakeFiles/dodoveze_appfile.dir/appfile/text_files.cpp.o" "gcc" "CMakeFiles/dodoveze_appfile.dir/appfile/text_files.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-deb/CMakeFiles/dodoveze_console.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
