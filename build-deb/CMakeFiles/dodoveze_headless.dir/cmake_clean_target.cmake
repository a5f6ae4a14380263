file(REMOVE_RECURSE
  "libdodoveze_headless.a"
)
