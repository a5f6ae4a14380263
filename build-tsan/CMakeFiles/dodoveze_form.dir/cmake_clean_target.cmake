file(REMOVE_RECURSE
  "libdodoveze_form.a"
)
