// shell/config.h — the configuration dialog (Alt-F). It shows the display type, the
// largest chart, the grid-line spacings, the four paths and the free memory of each
// memory kind. OK applies them to the running program (a new chart size discards the
// chart; a new display type lays the main screen out again); SAVE writes pavlom2.cfg in
// the start directory, which start-up reads back; CANCEL changes nothing.
#pragma once

void Configuration();
