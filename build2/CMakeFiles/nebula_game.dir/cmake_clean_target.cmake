file(REMOVE_RECURSE
  "libnebula_game.a"
)
