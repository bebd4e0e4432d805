# The motif library LIB/ of the start directory (alphabets and digits 7 and 12 stitches
# high, borders with their corners, small motifs), drawn by a generator, and a sheet of
# the whole set for a look.
add_executable(make_motifs tools/make_motifs.cpp tools/gif_bits.cpp)
set(PAVLOM_MOTIF_SHEET ${PAVLOM_GENERATED}/motif-sheet.gif)
add_custom_command(
  OUTPUT ${PAVLOM_RUN_DIR}/LIB/HEART.GIF ${PAVLOM_MOTIF_SHEET}
  COMMAND make_motifs ${PAVLOM_RUN_DIR}/LIB ${PAVLOM_MOTIF_SHEET}
  DEPENDS make_motifs
  COMMENT "Motif library LIB")
pavlom_run_file(${PAVLOM_RUN_DIR}/LIB/HEART.GIF)
