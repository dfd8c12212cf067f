# Empty dependencies file for nebula_gfx.
# This may be replaced when dependencies are built.
