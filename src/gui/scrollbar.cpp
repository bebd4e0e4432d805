// gui/scrollbar.cpp — scroll bars. The bar is 15 pixels across: an arrow box at each
// end and the trough (jump) between them, in which a 16-pixel thumb stands for cur in
// min ... max. The thumb's travel is size - 48 pixels. At the far end the thumb touches
// the end arrow box; at min it starts one pixel after the start arrow box.
#include "gui/scrollbar.h"

#include "gui/gui_state.h"
#include "gui/menubar.h"
#include "gui/window.h"
#include "kit/bios.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/keys.h"

enum { AUTO_REPEAT_MS = 500, ARROW_REPEAT_MS = 250, PAGE_REPEAT_MS = 500 };

void placeScrollbar(SCROLLBAR *sb, int x, int y, int len)
{
    const int c = lightest_color;
    RECT &f = sb->frame;
    sb->x = x;
    sb->y = y;
    sb->size = len;
    if (sb->head.type == OBJ_VSCROLL) {
        SetRect(&f, x, y, x + 15, y + len, c);
        SetRect(&sb->uparr, f.left, f.top, f.left + 15, f.top + 15, c);
        SetRect(&sb->dnarr, f.left, f.bottom - 15, f.left + 15, f.bottom, c);
        SetRect(&sb->thumb, f.left, f.top + 15, f.right, f.top + 32, c);
        SetRect(&sb->jump, f.left, sb->uparr.bottom, f.right, sb->dnarr.top, c);
    } else {
        SetRect(&f, x, y, x + len, y + 15, c);
        SetRect(&sb->uparr, f.left, f.top, f.left + 15, f.bottom, c);
        SetRect(&sb->dnarr, f.right - 15, f.top, f.right, f.bottom, c);
        SetRect(&sb->thumb, f.left + 15, f.top, f.left + 32, f.bottom, c);
        SetRect(&sb->jump, sb->uparr.right, f.top, sb->dnarr.left, f.bottom, c);
    }
}

static void setupBar(WINDOW *w, SCROLLBAR *sb, uint16_t type, int x, int y, int len, int min,
                     int max, int cur, int active)
{
    sb->head.type = type;
    sb->head.next = nullptr;
    sb->active = unsigned(active);
    sb->min = min;
    sb->max = max;
    sb->cur = cur;
    placeScrollbar(sb, x, y, len);
    appendObject(w, sb);
}

void addVertScroll(WINDOW *w, SCROLLBAR *sb, int x, int y, int len, int min, int max, int cur,
                   int active)
{
    setupBar(w, sb, OBJ_VSCROLL, x, y, len, min, max, cur, active);
    drawVertScroll(sb);
}

void addHorScroll(WINDOW *w, SCROLLBAR *sb, int x, int y, int len, int min, int max, int cur,
                  int active)
{
    setupBar(w, sb, OBJ_HSCROLL, x, y, len, min, max, cur, active);
    drawHorScroll(sb);
}

struct Segment {
    int x1, y1, x2, y2;
};

static void drawSegments(const Segment (&s)[7])
{
    for (const auto &g : s)
        GRDRAWLINE(g.x1, g.y1, g.x2, g.y2);
}

static void upArrow(const RECT &a)
{
    const int L = a.left, T = a.top, R = a.right, B = a.bottom;
    drawSegments({{L + 8, T + 1, R, T + 8},
                  {R, T + 8, R - 4, T + 8},
                  {R - 4, T + 8, R - 4, B},
                  {L + 8, T, L, T + 8},
                  {L, T + 8, L + 4, T + 8},
                  {L + 4, T + 8, L + 4, B},
                  {L + 4, B, R - 4, B}});
}

static void downArrow(const RECT &a)
{
    const int L = a.left, T = a.top, R = a.right, B = a.bottom;
    drawSegments({{L + 8, B - 1, R, B - 8},
                  {R, B - 8, R - 4, B - 8},
                  {R - 4, B - 8, R - 4, T},
                  {L + 8, B, L, B - 8},
                  {L, B - 8, L + 4, B - 8},
                  {L + 4, B - 8, L + 4, T},
                  {L + 4, T, R - 4, T}});
}

static void leftArrow(const RECT &a)
{
    const int L = a.left, T = a.top, R = a.right, B = a.bottom;
    drawSegments({{L, T + 8, L + 8, T},
                  {L + 8, T, L + 8, T + 4},
                  {L + 8, T + 4, R, T + 4},
                  {R, T + 4, R, B - 4},
                  {R, B - 4, R - 8, B - 4},
                  {R - 8, B - 4, R - 8, B},
                  {R - 8, B, L, T + 8}});
}

static void rightArrow(const RECT &a)
{
    const int L = a.left, T = a.top, R = a.right, B = a.bottom;
    drawSegments({{R, T + 8, R - 8, T},
                  {R - 8, T, R - 8, T + 4},
                  {R - 8, T + 4, L, T + 4},
                  {L, T + 4, L, B - 4},
                  {L, B - 4, L + 8, B - 4},
                  {L + 8, B - 4, L + 8, B},
                  {L + 8, B, R, T + 8}});
}

static void drawBox(const RECT &r)
{
    GRDRAWRECT(r.left, r.top, r.right, r.bottom, gxOUTFILL);
}

void drawVertScroll(SCROLLBAR *sb)
{
    GRDISPLAYMOUSE(0);
    GRSETFILLSTYLE(gxSOLID_FILL, sb->active == 1 ? darkest_color : lightest_color, 0);
    GRSETLINESTYLE(0xFFFF, 1);
    GRSETCOLOR(darkest_color);
    drawBox(sb->frame);
    GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 0);
    drawBox(sb->uparr);
    upArrow(sb->uparr);
    drawBox(sb->dnarr);
    downArrow(sb->dnarr);
    drawThumb(sb);
    GRDISPLAYMOUSE(1);
}

void drawHorScroll(SCROLLBAR *sb)
{
    GRDISPLAYMOUSE(0);
    GRSETFILLSTYLE(gxSOLID_FILL, sb->active == 1 ? darkest_color : lightest_color, 1);
    GRSETLINESTYLE(0xFFFF, 1);
    GRSETCOLOR(darkest_color);
    drawBox(sb->frame);
    GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 1);
    drawBox(sb->dnarr);
    drawBox(sb->uparr);
    leftArrow(sb->uparr);
    rightArrow(sb->dnarr);
    drawThumb(sb);
    GRDISPLAYMOUSE(1);
}

void drawThumb(SCROLLBAR *sb)
{
    if (sb->active != 1)
        return;
    GRDISPLAYMOUSE(0);
    GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 0);
    GRSETCOLOR(darkest_color);
    GRSETLINESTYLE(0xFFFF, 1);
    drawBox(sb->thumb);
    GRDISPLAYMOUSE(1);
}

// The bar's outer outline survives the erase.
void eraseThumb(SCROLLBAR *sb)
{
    if (sb->active != 1)
        return;
    const RECT &t = sb->thumb;
    GRDISPLAYMOUSE(0);
    GRSETCOLOR(darkest_color);
    GRSETLINESTYLE(0xFFFF, 1);
    GRSETFILLSTYLE(gxSOLID_FILL, darkest_color, 1);
    if (sb->head.type == OBJ_VSCROLL)
        GRDRAWRECT(t.left + 1, t.top, t.right - 1, t.bottom - 1, gxFILL);
    else
        GRDRAWRECT(t.left, t.top + 1, t.right - 1, t.bottom - 1, gxFILL);
    GRDISPLAYMOUSE(1);
}

void adjustThumb(SCROLLBAR *sb, int n)
{
    sb->cur += n;
    if (sb->cur < sb->min)
        sb->cur = sb->min;
    else if (sb->cur > sb->max)
        sb->cur = sb->max;
    const int rn = sb->size - 48;
    int f = 0;
    // The min test comes first, so a range of one position never divides by zero.
    // max - 1 already puts the thumb at the far end.
    if (sb->cur == sb->min)
        f = 0;
    else if (sb->cur == sb->max - 1)
        f = rn;
    else
        f = int(int64_t(rn) * (sb->cur - sb->min) / (sb->max - sb->min));
    if (sb->head.type == OBJ_VSCROLL) {
        sb->thumb.top = int16_t(f == rn ? sb->dnarr.top - 16 : sb->uparr.bottom + f + 1);
        sb->thumb.bottom = int16_t(sb->thumb.top + 16);
    } else {
        sb->thumb.left = int16_t(f == rn ? sb->dnarr.left - 16 : sb->uparr.right + f + 1);
        sb->thumb.right = int16_t(sb->thumb.left + 16);
    }
}

SCROLLBAR *findScrollbar(WINDOW *w, POINT *p)
{
    return findActiveObject<SCROLLBAR>(w, p, OBJ_VSCROLL | OBJ_HSCROLL);
}

static void step(SCROLLBAR *sb, int n)
{
    eraseThumb(sb);
    adjustThumb(sb, n);
    drawThumb(sb);
}

// The position the thumb's place stands for: min at the trough's start, max at its
// end, else the inverse of adjustThumb's placement (at min the thumb starts one pixel
// into the trough, so a thumb released where it started keeps min).
static int thumbPosition(const SCROLLBAR *sb)
{
    const bool vertical = sb->head.type == OBJ_VSCROLL;
    const RECT &t = sb->thumb;
    const RECT &j = sb->jump;
    const int lead = vertical ? t.top : t.left;
    const int trail = vertical ? t.bottom : t.right;
    const int start = vertical ? j.top : j.left;
    const int end = vertical ? j.bottom : j.right;
    if (lead == start)
        return sb->min;
    if (trail == end)
        return sb->max;
    const int rn = sb->size - 48;
    const int offset = lead - start - 1;
    int cur = rn > 0 ? sb->min + int(int64_t(sb->max - sb->min) * offset / rn) : sb->min;
    if (cur > sb->max)
        cur = sb->max;
    if (cur < sb->min)
        cur = sb->min;
    return cur;
}

// One step of the bar, and the follower told when cur changed.
static void followStep(SCROLLBAR *sb, int n, const SCROLLFOLLOW *follow)
{
    const int old = sb->cur;
    step(sb, n);
    if (follow && follow->moved && sb->cur != old)
        follow->moved(sb, follow->data);
}

// A move that would leave the trough is dropped whole, not shortened; a pointer
// outside the trough leaves the reference point, so the distance travelled outside
// counts when it returns. A follower sees cur follow the thumb while it moves.
static void dragThumb(SCROLLBAR *sb, const SCROLLFOLLOW *follow)
{
    const bool vertical = sb->head.type == OBJ_VSCROLL;
    RECT &t = sb->thumb;
    const RECT &j = sb->jump;
    POINT oldp = {};
    POINT p = {};
    MouseDown(&oldp);
    while (MouseDown(&p)) {
        const int moved = vertical ? p.y - oldp.y : p.x - oldp.x;
        if (moved == 0 || !PointInRect(&p, &sb->jump))
            continue;
        eraseThumb(sb);
        int d = moved;
        if (vertical) {
            if (t.top + d <= j.top || t.bottom + d > j.bottom)
                d = 0;
            t.top = int16_t(t.top + d);
            t.bottom = int16_t(t.bottom + d);
        } else {
            if (t.left + d <= j.left || t.right + d > j.right)
                d = 0;
            t.left = int16_t(t.left + d);
            t.right = int16_t(t.right + d);
        }
        drawThumb(sb);
        oldp = p;
        if (follow && follow->moved) {
            const int cur = thumbPosition(sb);
            if (cur != sb->cur) {
                sb->cur = cur;
                follow->moved(sb, follow->data);
            }
        }
    }
    eraseThumb(sb);
    const int old = sb->cur;
    sb->cur = thumbPosition(sb);
    drawThumb(sb);
    if (follow && follow->moved && sb->cur != old)
        follow->moved(sb, follow->data);
}

// trackScrollbar(sb, rt), while the button is held:
//   start arrow   one step back, 500 ms, then a step every 250 ms while over the arrow
//   end arrow     the same forwards; a single click never moves cur from max - 1 to
//                 max, holding the button from further back does reach max
//   trough        a page of scroll_amount every 500 ms wherever the pointer goes,
//                 until the range's end
//   thumb         drag; cur follows the thumb's place after the release
void trackScrollbar(SCROLLBAR *sb, unsigned rt)
{
    trackScrollbarFollowed(sb, rt, nullptr);
}

void trackScrollbarFollowed(SCROLLBAR *sb, unsigned rt, const SCROLLFOLLOW *follow)
{
    if (!sb || (sb->head.type != OBJ_VSCROLL && sb->head.type != OBJ_HSCROLL) || sb->active != 1)
        return;
    POINT p = {};
    if (rt & HIT_START_ARROW) {
        if (sb->cur > sb->min) {
            InvertRect(&sb->uparr);
            followStep(sb, -1, follow);
            bios_delay(AUTO_REPEAT_MS);
            while (sb->cur > sb->min && MouseDown(&p) && PointInRect(&p, &sb->uparr)) {
                followStep(sb, -1, follow);
                bios_delay(ARROW_REPEAT_MS);
            }
            InvertRect(&sb->uparr);
        }
        return;
    }
    if (rt & HIT_END_ARROW) {
        if (sb->cur < sb->max - 1) {
            InvertRect(&sb->dnarr);
            followStep(sb, +1, follow);
            bios_delay(AUTO_REPEAT_MS);
            while (sb->cur < sb->max && MouseDown(&p) && PointInRect(&p, &sb->dnarr)) {
                followStep(sb, +1, follow);
                bios_delay(ARROW_REPEAT_MS);
            }
            InvertRect(&sb->dnarr);
        }
        return;
    }
    do {
        if (rt & HIT_PAGE_BEFORE) {
            followStep(sb, -scroll_amount, follow);
            bios_delay(PAGE_REPEAT_MS);
        } else if (rt & HIT_PAGE_AFTER) {
            followStep(sb, scroll_amount, follow);
            bios_delay(PAGE_REPEAT_MS);
        } else if (rt & HIT_THUMB) {
            dragThumb(sb, follow);
        }
    } while (MouseDown(&p));
}

int stepScrollbar(SCROLLBAR *sb, int n)
{
    if (!sb || sb->active != 1 || n == 0)
        return 0;
    const int old = sb->cur;
    step(sb, n);
    return sb->cur != old;
}

int wheelScrollbars(SCROLLBAR *vbar, SCROLLBAR *hbar)
{
    int across = 0, down = 0;
    if (!kit_take_wheel(&across, &down))
        return 0;
    const int moved_down = stepScrollbar(vbar, down);
    const int moved_across = stepScrollbar(hbar, across);
    return moved_down || moved_across;
}

bool scrollbarPageKey(SCROLLBAR *sb, int key)
{
    if (sb->active != 1)
        return false;
    if (key == KEY_PGUP && sb->cur > sb->min) {
        queuePress(sb->frame.left + 1, sb->jump.top + 1);
        return true;
    }
    if (key == KEY_PGDN && sb->cur < sb->max) {
        queuePress(sb->frame.left + 1, sb->jump.bottom - 1);
        return true;
    }
    return false;
}
