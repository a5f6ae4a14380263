file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_form.dir/appfile/application_file.cpp.o"
  "CMakeFiles/dodoveze_form.dir/appfile/application_file.cpp.o.d"
  "CMakeFiles/dodoveze_form.dir/appfile/short_names.cpp.o"
  "CMakeFiles/dodoveze_form.dir/appfile/short_names.cpp.o.d"
  "CMakeFiles/dodoveze_form.dir/appfile/text_files.cpp.o"
  "CMakeFiles/dodoveze_form.dir/appfile/text_files.cpp.o.d"
  "CMakeFiles/dodoveze_form.dir/notes_data.cpp.o"
  "CMakeFiles/dodoveze_form.dir/notes_data.cpp.o.d"
  "CMakeFiles/dodoveze_form.dir/screens/art.cpp.o"
  "CMakeFiles/dodoveze_form.dir/screens/art.cpp.o.d"
  "CMakeFiles/dodoveze_form.dir/screens/completion.cpp.o"
  "CMakeFiles/dodoveze_form.dir/screens/completion.cpp.o.d"
  "CMakeFiles/dodoveze_form.dir/screens/page_header.cpp.o"
  "CMakeFiles/dodoveze_form.dir/screens/page_header.cpp.o.d"
  "CMakeFiles/dodoveze_form.dir/screens/title.cpp.o"
  "CMakeFiles/dodoveze_form.dir/screens/title.cpp.o.d"
  "CMakeFiles/dodoveze_form.dir/script/entries.cpp.o"
  "CMakeFiles/dodoveze_form.dir/script/entries.cpp.o.d"
  "CMakeFiles/dodoveze_form.dir/script/flow.cpp.o"
  "CMakeFiles/dodoveze_form.dir/script/flow.cpp.o.d"
  "CMakeFiles/dodoveze_form.dir/script/questions.cpp.o"
  "CMakeFiles/dodoveze_form.dir/script/questions.cpp.o.d"
  "CMakeFiles/dodoveze_form.dir/tune/player.cpp.o"
  "CMakeFiles/dodoveze_form.dir/tune/player.cpp.o.d"
  "libdodoveze_form.a"
  "libdodoveze_form.pdb"
  "notes_data.cpp"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_form.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
