file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_latency.dir/latency.cpp.o"
  "CMakeFiles/dodoveze_latency.dir/latency.cpp.o.d"
  "dodoveze_latency"
  "dodoveze_latency.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_latency.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
