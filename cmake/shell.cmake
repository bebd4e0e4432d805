# The shell's fuzz targets: the record walkers that read every library entry, and the
# reader of the configuration file.
pavlom_add_fuzzer(library_text fuzz/library_text_fuzz.cpp)
pavlom_add_fuzzer(config fuzz/config_fuzz.cpp)
# The undo history: the cost of a step beside the change it records.
pavlom_add_bench(undo_bench bench/undo_bench.cpp)
