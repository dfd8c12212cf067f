file(REMOVE_RECURSE
  "libnebula_platform.a"
)
