file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_headless.dir/tests/headless_host.cpp.o"
  "CMakeFiles/dodoveze_headless.dir/tests/headless_host.cpp.o.d"
  "libdodoveze_headless.a"
  "libdodoveze_headless.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_headless.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
