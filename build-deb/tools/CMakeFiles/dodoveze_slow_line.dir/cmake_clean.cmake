file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_slow_line.dir/slow_line.cpp.o"
  "CMakeFiles/dodoveze_slow_line.dir/slow_line.cpp.o.d"
  "dodoveze_slow_line"
  "dodoveze_slow_line.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_slow_line.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
