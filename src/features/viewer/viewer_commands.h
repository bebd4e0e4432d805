// features/viewer/viewer_commands.h — the chart viewer's modes and the commands of its
// menus, by the codes the menu entries give (the menu files decide which are offered
// in which mode). A mode's code is also the command that switches to it.
#pragma once

#include "features/print/chart_print.h"

enum {
    VIEWER_VIEW = 10,   // look at the chart at full size
    VIEWER_SIZE = 20,   // a new size in stitches
    VIEWER_SCALE = 30,  // a new size by factors
    VIEWER_EDIT = 40,   // move, copy and clear boxed regions
    VIEWER_MOTIF = 50,  // place motifs
    VIEWER_PRINT = 60   // print the chart or a boxed part
};

enum {
    VIEW_LEAVE = 199,                // commit a pending rescale if the user agrees, and leave
    VIEW_PRINT_CHART = PRINT_WHOLE,  // print the whole chart
    VIEW_SCROLL = 201,               // scroll the view
    VIEW_MOVE_BOX = 202,             // move the box
    VIEW_GO_TO_BOX = 203,            // move the grid window by the box's displacement, and leave
    VIEW_SAVE = 204,                 // the save dialog
    VIEW_DROP_RESCALE = 206,         // forget the pending rescale
    VIEW_SIZE_AGAIN = 207,           // the size dialog again
    VIEW_SCALE_AGAIN = 208,          // the scale dialog again
    VIEW_PLACE_MOTIF = 210,          // read the chosen motif into the chart at the box
    VIEW_CHOOSE_MOTIF = 211,         // choose another motif to place
    VIEW_RESET_MOTIF_BOX = 212,      // the box back to the motif's own size
    VIEW_MOVE_REGION = 213,          // move the boxed region to a new place
    VIEW_COPY_REGION = 214,          // copy the boxed region to a new place
    VIEW_CLEAR_REGION = 215,         // clear the boxed region
    VIEW_PLACEMENT_FACTORS = 216,    // change the motif's placement factors with the arrows
    VIEW_BOX_SIZE = 217,             // show the box's size
    VIEW_TOP_EDGE = 220,             // move the box's top edge
    VIEW_BOTTOM_EDGE = 221,          // its bottom edge
    VIEW_LEFT_EDGE = 222,            // its left edge
    VIEW_RIGHT_EDGE = 223,           // its right edge
    VIEW_PRINT_BOX = PRINT_BOX       // print the boxed part
};
