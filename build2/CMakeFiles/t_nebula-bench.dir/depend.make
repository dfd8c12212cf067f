# Empty dependencies file for t_nebula-bench.
# This may be replaced when dependencies are built.
