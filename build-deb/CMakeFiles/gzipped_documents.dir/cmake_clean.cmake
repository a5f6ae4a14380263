file(REMOVE_RECURSE
  "CMakeFiles/gzipped_documents"
  "changelog.Debian.gz"
  "changelog.gz"
  "dodoveze.1.gz"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/gzipped_documents.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
