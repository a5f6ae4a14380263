file(REMOVE_RECURSE
  "libdodoveze_tune.a"
)
