file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_screens.dir/screens/art.cpp.o"
  "CMakeFiles/dodoveze_screens.dir/screens/art.cpp.o.d"
  "CMakeFiles/dodoveze_screens.dir/screens/completion.cpp.o"
  "CMakeFiles/dodoveze_screens.dir/screens/completion.cpp.o.d"
  "CMakeFiles/dodoveze_screens.dir/screens/page_header.cpp.o"
  "CMakeFiles/dodoveze_screens.dir/screens/page_header.cpp.o.d"
  "CMakeFiles/dodoveze_screens.dir/screens/title.cpp.o"
  "CMakeFiles/dodoveze_screens.dir/screens/title.cpp.o.d"
  "libdodoveze_screens.a"
  "libdodoveze_screens.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_screens.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
