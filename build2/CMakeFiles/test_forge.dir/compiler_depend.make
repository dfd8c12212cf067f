# Empty compiler generated dependencies file for test_forge.
# This may be replaced when dependencies are built.
