file(REMOVE_RECURSE
  "libdodoveze_sound.a"
)
