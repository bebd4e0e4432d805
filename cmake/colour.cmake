# Colour reduction: its benchmark against Pillow and ImageMagick.
pavlom_add_bench(colour_bench bench/colour_bench.cpp)
pavlom_add_bench(floss_quality_bench bench/floss_quality_bench.cpp)
