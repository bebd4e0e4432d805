// features/chart/symbol_viewer.h — the colour list: every palette index the chart uses, with its
// symbol, floss number, floss name and skeins. The user corrects an entry's floss, merges
// the entries that share a floss number, or asks for the colour key alone to be printed.
// The list is a super list, whose lines live in an off-screen image, one line per row.
#pragma once
#include <cstdint>

#include "gui/records.h"

void View_symbols();  // the dialog; without stitches it returns at once

// The dialog's decision: it is browsing or editing (a field was pressed), and a press
// on a field or a button does what colour_list_press says. Presses on the list and its
// bar show and scroll entries in either mode.
enum { CL_FIELD, CL_DONE, CL_CAN, CL_SAVE, CL_PRINT, CL_MERGE };  // the controls
enum {
    CL_NOTHING,        // the button is inactive in this mode
    CL_EDIT,           // the field pressed is edited
    CL_DROP_EDIT,      // the fields are emptied, the entry unchanged
    CL_SAVE_ENTRY,     // the fields become the selected entry's floss
    CL_END,            // the dialog ends
    CL_END_PRINT_KEY,  // the dialog ends and the colour key alone is printed
    CL_MERGE_ENTRIES,  // entries sharing a floss number become one
};
struct COLOUR_LIST_PRESS {
    int action;    // CL_NOTHING ... CL_MERGE_ENTRIES
    bool editing;  // the mode after the press
};
COLOUR_LIST_PRESS colour_list_press(bool editing, int control);
struct COLOUR_LIST_BUTTONS {
    bool done, can, save, print, merge;  // active
};
COLOUR_LIST_BUTTONS colour_list_buttons(bool editing);
// The dialog's keys: hot keys of the fields, buttons and list, the fields' editing keys,
// the list's Up and Down in keyboard mode and the bar's PgUp and PgDn. Behind the dialog
// pass it sees no typed character while a field is edited (the field takes it there).
void Dmc_keyboard(WINDOW *w);

// Fills l, appends it to w's chain and draws it. Entries are census positions: entry k
// is palette index these_symbols[k], line k of store_list_here.
void addSuperList(WINDOW *w, SUPERLIST *l, int x, int y, int width, int depth, int active,
                  int count, int top, uint8_t key_stroke, GXHEADER *store_list_here,
                  uint8_t *get_entry);
void drawSuperList(SUPERLIST *l);               // the frame and the shown lines
SUPERLIST *findSuperList(WINDOW *w, POINT *p);  // the first super list holding p, or null
void trackSuperList(SUPERLIST *l);              // follows the held press; sets this_entry

// new_symbols[k] := the first census entry's index with the floss number of entry k.
void Find_duplicates(uint8_t *new_symbols);
// Every chart cell of census entry k takes new_symbols[k]; NUM_OF_SYMBOLS follows. 0.
int Merge_duplicates(uint8_t *new_symbols);
