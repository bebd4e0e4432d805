# The shell's fuzz target: the record walkers that read every library entry.
pavlom_add_fuzzer(library_text fuzz/library_text_fuzz.cpp)
