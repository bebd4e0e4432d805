# Colour reduction: its benchmark against Pillow and ImageMagick.
pavlom_add_bench(colour_bench bench/colour_bench.cpp)
