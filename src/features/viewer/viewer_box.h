// features/viewer/viewer_box.h — the box that moves over the full-size view, scrolling the view,
// and moving, copying and clearing the region under the box.
#pragma once

// move_what (viewer_commands.h): VIEW_MOVE_BOX, VIEW_MOVE_REGION, VIEW_COPY_REGION,
// VIEW_PLACEMENT_FACTORS, VIEW_TOP_EDGE ... VIEW_RIGHT_EDGE. 0, or -1 when the view
// cannot be drawn.
int Scroll_box(int move_what);
int Scroll_image();                       // 0, or -1 when the view cannot be drawn
int Save_edited_stuff(int type_of_edit);  // VIEW_MOVE_REGION, _COPY_REGION, _CLEAR_REGION

// The step decision of Scroll_box: the world edges of the box as they stand, up the
// screen being up, and the limits of group 3 of corners that it may not pass.
struct BOX_EDGES {
    int left, right, top, bottom;
    int left_limit, right_limit, top_limit, bottom_limit;
};
enum { GO_NONE, GO_LEFT, GO_RIGHT, GO_UP, GO_DOWN };
struct BOX_STEP {
    int way;     // GO_*
    int dx, dy;  // world squares the moving edges take: right and up positive
};
// The step one key (or the mouse codes 900-903) gives the edges move_what moves: GO_NONE
// when the key moves nothing or the limits refuse the step. For VIEW_PLACEMENT_FACTORS
// the key's own way, which the placement factors then follow.
BOX_STEP box_step(int move_what, int key, const BOX_EDGES &box);
