file(REMOVE_RECURSE
  "libnebula_flow.a"
)
