file(REMOVE_RECURSE
  "libdodoveze_appfile.a"
)
