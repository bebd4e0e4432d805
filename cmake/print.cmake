# Printing: the default printer description pavlompt.cfg (an HP PCL raster printer) in
# the start directory, the printer-description fuzzer and the row source benchmark.
add_custom_command(
  OUTPUT ${PAVLOM_RUN_DIR}/pavlompt.cfg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/printers/hp-pcl.cfg ${PAVLOM_RUN_DIR}/pavlompt.cfg
  DEPENDS ${CMAKE_SOURCE_DIR}/data/printers/hp-pcl.cfg
  COMMENT "Printer description pavlompt.cfg")
pavlom_run_file(${PAVLOM_RUN_DIR}/pavlompt.cfg)

pavlom_add_fuzzer(printer fuzz/printer_fuzz.cpp)

# The PDF chart draws with cairo's PDF and image surfaces, its text in DejaVu Sans opened
# through FreeType; the system printer is a CUPS queue reached through libcups.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-png cairo-ft freetype2)
find_package(Cups REQUIRED)
target_link_libraries(pavlom_print PUBLIC PkgConfig::CAIRO Cups::Cups)

pavlom_add_bench(pdf_bench bench/pdf_bench.cpp)
pavlom_add_bench(row_source_bench bench/row_source_bench.cpp)
