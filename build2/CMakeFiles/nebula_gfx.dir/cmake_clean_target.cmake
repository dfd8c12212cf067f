file(REMOVE_RECURSE
  "libnebula_gfx.a"
)
