file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_host.dir/host/real_host.cpp.o"
  "CMakeFiles/dodoveze_host.dir/host/real_host.cpp.o.d"
  "libdodoveze_host.a"
  "libdodoveze_host.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_host.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
