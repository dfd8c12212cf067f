file(REMOVE_RECURSE
  "libnebula_effects.a"
)
