# Empty compiler generated dependencies file for test_render3d.
# This may be replaced when dependencies are built.
