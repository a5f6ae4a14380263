file(REMOVE_RECURSE
  "libdodoveze_terminal.a"
)
