file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_console.dir/console/clock.cpp.o"
  "CMakeFiles/dodoveze_console.dir/console/clock.cpp.o.d"
  "CMakeFiles/dodoveze_console.dir/console/cp437.cpp.o"
  "CMakeFiles/dodoveze_console.dir/console/cp437.cpp.o.d"
  "CMakeFiles/dodoveze_console.dir/console/key_store.cpp.o"
  "CMakeFiles/dodoveze_console.dir/console/key_store.cpp.o.d"
  "CMakeFiles/dodoveze_console.dir/console/line_entry.cpp.o"
  "CMakeFiles/dodoveze_console.dir/console/line_entry.cpp.o.d"
  "CMakeFiles/dodoveze_console.dir/console/monotonic_clock.cpp.o"
  "CMakeFiles/dodoveze_console.dir/console/monotonic_clock.cpp.o.d"
  "CMakeFiles/dodoveze_console.dir/console/number_rules.cpp.o"
  "CMakeFiles/dodoveze_console.dir/console/number_rules.cpp.o.d"
  "CMakeFiles/dodoveze_console.dir/console/program_end.cpp.o"
  "CMakeFiles/dodoveze_console.dir/console/program_end.cpp.o.d"
  "CMakeFiles/dodoveze_console.dir/console/screen.cpp.o"
  "CMakeFiles/dodoveze_console.dir/console/screen.cpp.o.d"
  "CMakeFiles/dodoveze_console.dir/console/text.cpp.o"
  "CMakeFiles/dodoveze_console.dir/console/text.cpp.o.d"
  "CMakeFiles/dodoveze_console.dir/console/tones.cpp.o"
  "CMakeFiles/dodoveze_console.dir/console/tones.cpp.o.d"
  "CMakeFiles/dodoveze_console.dir/console/waits.cpp.o"
  "CMakeFiles/dodoveze_console.dir/console/waits.cpp.o.d"
  "libdodoveze_console.a"
  "libdodoveze_console.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_console.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
