# Pictures opened through libvips (JPEG, PNG, WebP, TIFF, BMP and GIF pictures larger
# than the chart), averaged into stitches by stb_image_resize: the libraries, the
# import path's fuzz target and its benchmark against ImageMagick and Pillow.
pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(pavlom_files PUBLIC PkgConfig::VIPS PkgConfig::STB)
pavlom_add_fuzzer(picture fuzz/picture_fuzz.cpp)
pavlom_add_bench(picture_bench bench/picture_bench.cpp)
