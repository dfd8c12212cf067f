file(REMOVE_RECURSE
  "CMakeFiles/t_nebula-bench.dir/bench/bench_main.cpp.o"
  "CMakeFiles/t_nebula-bench.dir/bench/bench_main.cpp.o.d"
  "CMakeFiles/t_nebula-bench.dir/bench/filters_bench.cpp.o"
  "CMakeFiles/t_nebula-bench.dir/bench/filters_bench.cpp.o.d"
  "CMakeFiles/t_nebula-bench.dir/bench/render3d_bench.cpp.o"
  "CMakeFiles/t_nebula-bench.dir/bench/render3d_bench.cpp.o.d"
  "CMakeFiles/t_nebula-bench.dir/bench/scenes_bench.cpp.o"
  "CMakeFiles/t_nebula-bench.dir/bench/scenes_bench.cpp.o.d"
  "t_nebula-bench"
  "t_nebula-bench.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/t_nebula-bench.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
