// shell/config.h — the configuration dialog (Alt-F). It shows the display type, the
// largest chart, the grid-line spacings, the four paths and the free memory of each
// memory kind. OK applies them to the running program (a new chart size discards the
// chart; a new display type lays the main screen out again); SAVE writes pavlom2.cfg in
// the start directory, which start-up reads back; CANCEL changes nothing.
#pragma once

void Configuration();

// The dialog's decisions. What a press on one of its controls does; the chart's size
// stays while a chart is loaded.
enum {
    CFG_OK,
    CFG_CANCEL,
    CFG_SAVE,
    CFG_SIZE_FIELD,
    CFG_OTHER_FIELD,
    CFG_DISPLAY_BOX,
    CFG_MATCHING_BOX
};
enum {
    CFG_NOTHING,
    CFG_APPLY,   // OK: the dialog closes and its settings take effect
    CFG_CLOSE,   // CANCEL: it closes, nothing changes
    CFG_WRITE,   // SAVE: pavlom2.cfg is written, the dialog stays
    CFG_EDIT,    // the width or height field is edited
    CFG_REFUSE,  // the same while a chart is loaded: a message says why not
    CFG_CHOOSE,  // the display box pressed is the one chosen
    CFG_TOGGLE,  // the floss-matching box turns on or off
};
int config_press(int control, bool chart_loaded);  // control -1: a press on nothing
// True when the dialog in a window from top to bottom takes its compact layout (the
// free-memory lines two to a row), because the roomy one would run into the buttons.
bool config_compact(int font_height, int top, int bottom);
