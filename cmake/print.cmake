# Printing: the default printer description pavlompt.cfg (an HP PCL raster printer) in
# the start directory, and the printer-description fuzzer.
add_custom_command(
  OUTPUT ${PAVLOM_RUN_DIR}/pavlompt.cfg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/printers/hp-pcl.cfg ${PAVLOM_RUN_DIR}/pavlompt.cfg
  DEPENDS ${CMAKE_SOURCE_DIR}/data/printers/hp-pcl.cfg
  COMMENT "Printer description pavlompt.cfg")
pavlom_run_file(${PAVLOM_RUN_DIR}/pavlompt.cfg)

pavlom_add_fuzzer(printer fuzz/printer_fuzz.cpp)
