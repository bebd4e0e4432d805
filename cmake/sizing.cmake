# Sizing: the benchmark of the full-size view and of committing a rescale.
pavlom_add_bench(full_size_view_bench bench/full_size_view_bench.cpp)
