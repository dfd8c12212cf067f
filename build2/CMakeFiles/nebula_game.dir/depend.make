# Empty dependencies file for nebula_game.
# This may be replaced when dependencies are built.
