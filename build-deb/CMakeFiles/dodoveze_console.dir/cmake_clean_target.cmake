file(REMOVE_RECURSE
  "libdodoveze_console.a"
)
