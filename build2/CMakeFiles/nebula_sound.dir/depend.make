# Empty dependencies file for nebula_sound.
# This may be replaced when dependencies are built.
