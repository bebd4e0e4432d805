# The resource library pavlom.gxl, packed from data/library/ (one text file per entry).
add_executable(pack_library tools/pack_library.cpp src/kit/gx_library.cpp src/kit/dos_files.cpp)
target_include_directories(pack_library PRIVATE ${CMAKE_SOURCE_DIR}/src)

file(GLOB PAVLOM_LIBRARY_ENTRIES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/library/*)
list(FILTER PAVLOM_LIBRARY_ENTRIES EXCLUDE REGEX "/README\\.md$")
add_custom_command(
  OUTPUT ${PAVLOM_RUN_DIR}/pavlom.gxl
  COMMAND pack_library ${PAVLOM_RUN_DIR}/pavlom.gxl ${PAVLOM_LIBRARY_ENTRIES}
  DEPENDS pack_library ${PAVLOM_LIBRARY_ENTRIES}
  COMMENT "Resource library pavlom.gxl")
pavlom_run_file(${PAVLOM_RUN_DIR}/pavlom.gxl)

pavlom_add_fuzzer(library fuzz/library_fuzz.cpp)
