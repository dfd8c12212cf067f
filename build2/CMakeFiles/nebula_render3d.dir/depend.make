# Empty dependencies file for nebula_render3d.
# This may be replaced when dependencies are built.
