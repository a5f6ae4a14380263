file(REMOVE_RECURSE
  "libdodoveze_script.a"
)
