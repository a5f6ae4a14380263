file(REMOVE_RECURSE
  "libdodoveze_screens.a"
)
