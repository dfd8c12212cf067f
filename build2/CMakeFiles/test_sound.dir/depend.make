# Empty dependencies file for test_sound.
# This may be replaced when dependencies are built.
