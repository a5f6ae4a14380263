file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_appfile.dir/appfile/application_file.cpp.o"
  "CMakeFiles/dodoveze_appfile.dir/appfile/application_file.cpp.o.d"
  "CMakeFiles/dodoveze_appfile.dir/appfile/short_names.cpp.o"
  "CMakeFiles/dodoveze_appfile.dir/appfile/short_names.cpp.o.d"
  "CMakeFiles/dodoveze_appfile.dir/appfile/text_files.cpp.o"
  "CMakeFiles/dodoveze_appfile.dir/appfile/text_files.cpp.o.d"
  "libdodoveze_appfile.a"
  "libdodoveze_appfile.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_appfile.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
