# GIF pictures and chart files: the reader's fuzz target and the codec benchmark
# (giflib is linked into the benchmark only, as the yardstick).
pavlom_add_fuzzer(gif fuzz/gif_fuzz.cpp)
pavlom_add_bench(gif_bench bench/gif_bench.cpp)
if(TARGET gif_bench)
  target_link_libraries(gif_bench PRIVATE gif)
endif()
