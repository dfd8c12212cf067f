file(REMOVE_RECURSE
  "libnebula_sound.a"
)
