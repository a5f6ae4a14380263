
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/console/clock.cpp" "CMakeFiles/dodoveze_console.dir/console/clock.cpp.o" "gcc" "CMakeFiles/dodoveze_console.dir/console/clock.cpp.o.d"
  "/work/main/console/cp437.cpp" "CMakeFiles/dodoveze_console.dir/console/cp437.cpp.o" "gcc" "CMakeFiles/dodoveze_console.dir/console/cp437.cpp.o.d"
  "/work/main/console/key_store.cpp" "CMakeFiles/dodoveze_console.dir/console/key_store.cpp.o" "gcc" "CMakeFiles/dodoveze_console.dir/console/key_store.cpp.o.d"
  "/work/main/console/line_entry.cpp" "CMakeFiles/dodoveze_console.dir/console/line_entry.cpp.o" "gcc" "CMakeFiles/dodoveze_console.dir/console/line_entry.cpp.o.d"
  "/work/main/console/monotonic_clock.cpp" "CMakeFiles/dodoveze_console.dir/console/monotonic_clock.cpp.o" "gcc" "CMakeFiles/dodoveze_console.dir/console/monotonic_clock.cpp.o.d"
  "/work/main/console/number_rules.cpp" "CMakeFiles/dodoveze_console.dir/console/number_rules.cpp.o" "gcc" "CMakeFiles/dodoveze_console.dir/console/number_rules.cpp.o.d"
  "/work/main/console/program_end.cpp" "CMakeFiles/dodoveze_console.dir/console/program_end.cpp.o" "gcc" "CMakeFiles/dodoveze_console.dir/console/program_end.cpp.o.d"
  "/work/main/console/screen.cpp" "CMakeFiles/dodoveze_console.dir/console/screen.cpp.o" "gcc" "CMakeFiles/dodoveze_console.dir/console/screen.cpp.o.d"
  "/work/main/console/text.cpp" "CMakeFiles/dodoveze_console.dir/console/text.cpp.o" "gcc" "CMakeFiles/dodoveze_console.dir/console/text.cpp.o.d"
  "/work/main/console/tones.cpp" "CMakeFiles/dodoveze_console.dir/console/tones.cpp.o" "gcc" "CMakeFiles/dodoveze_console.dir/console/tones.cpp.o.d"
  "/work/main/console/waits.cpp" "CMakeFiles/dodoveze_console.dir/console/waits.cpp.o" "gcc" "CMakeFiles/dodoveze_console.dir/console/waits.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
