# Flosses, printer glyphs and the chart grid: the floss table MASTER.DMC and the glyph
# file prtgif.dta for the start directory, the floss-table fuzzer and the grid benchmark.
add_executable(make_floss_table tools/make_floss_table.cpp)
add_custom_command(
  OUTPUT ${PAVLOM_RUN_DIR}/MASTER.DMC
  COMMAND make_floss_table ${CMAKE_SOURCE_DIR}/data/floss/dmc-floss.csv ${PAVLOM_RUN_DIR}/MASTER.DMC
  DEPENDS make_floss_table ${CMAKE_SOURCE_DIR}/data/floss/dmc-floss.csv
  COMMENT "Floss table MASTER.DMC")
pavlom_run_file(${PAVLOM_RUN_DIR}/MASTER.DMC)

add_executable(make_glyph_file tools/make_glyph_file.cpp tools/gif_bits.cpp)
target_link_libraries(make_glyph_file PRIVATE pavlom_core)
target_include_directories(make_glyph_file PRIVATE ${PAVLOM_ROOT_core})
add_custom_command(
  OUTPUT ${PAVLOM_RUN_DIR}/prtgif.dta
  COMMAND make_glyph_file ${PAVLOM_RUN_DIR}/prtgif.dta
  DEPENDS make_glyph_file
  COMMENT "Printer glyph file prtgif.dta")
pavlom_run_file(${PAVLOM_RUN_DIR}/prtgif.dta)

pavlom_add_fuzzer(floss fuzz/floss_fuzz.cpp)
pavlom_add_bench(grid_draw_bench bench/grid_draw_bench.cpp)
