file(REMOVE_RECURSE
  "libdodoveze_host.a"
)
