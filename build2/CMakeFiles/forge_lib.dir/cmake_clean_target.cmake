file(REMOVE_RECURSE
  "libforge_lib.a"
)
