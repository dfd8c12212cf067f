# Empty dependencies file for test_gfx.
# This may be replaced when dependencies are built.
