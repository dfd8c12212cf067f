file(REMOVE_RECURSE
  "libnebula_render3d.a"
)
