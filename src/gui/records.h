// gui/records.h — the toolkit's records. Every control begins with an OBJECTHEAD; a
// window is the head of a singly linked chain of its controls in the order they were
// added. Records, labels and text buffers belong to the caller; the toolkit never
// allocates or frees them. Coordinates are screen pixels, y downwards.
#pragma once
#include <cstdint>

#include "kit/gx_virtual.h"

// OBJECTHEAD.type: one bit per kind of object
enum : uint16_t {
    OBJ_WINDOW = 1,
    OBJ_BUTTON = 4,
    OBJ_TEXT = 0x10,
    OBJ_TEXTFIELD = 0x20,
    OBJ_LIST = 0x40,  // a list or a super list
    OBJ_VSCROLL = 0x80,
    OBJ_HSCROLL = 0x100,
    OBJ_CHECKBOX = 0x4000,
    OBJ_EDITFIELD = 0x8000
};

// whereMouse hit bits
enum : uint16_t {
    HIT_MENUBAR = 2,
    HIT_BUTTON = 4,
    HIT_TEXTFIELD = 0x20,
    HIT_LIST = 0x40,
    HIT_VSCROLL = 0x80,
    HIT_HSCROLL = 0x100,
    HIT_START_ARROW = 0x200,
    HIT_END_ARROW = 0x400,
    HIT_PAGE_BEFORE = 0x800,
    HIT_PAGE_AFTER = 0x1000,
    HIT_THUMB = 0x2000,
    HIT_CHECKBOX = 0x4000,
    HIT_EDITFIELD = 0x8000
};

struct RECT {
    int16_t left, top, right, bottom;
    int16_t color;  // a palette slot
};

struct POINT {
    int16_t x, y;
};

struct OBJECTHEAD {
    uint16_t type;
    void *next;  // the next object of the window's chain, null at the end
};

struct WINDOW {
    OBJECTHEAD head;
    RECT frame;             // the screen area covered, border and shadow included
    GXHEADER back;          // the screen under frame; back.vptr null when nothing is saved
    uint8_t NO_BACKGROUND;  // 1 when opened without saving the background
};

struct BUTTON {
    OBJECTHEAD head;
    RECT frame;  // frame.color is the face colour
    const char *text;
    unsigned active;  // 1 usable, 0 shown disabled
    int key_stroke;   // a character, 13, 27, or 0x100 + scan code
};

struct CHECKBOX {
    OBJECTHEAD head;
    int x, y;
    RECT frame;  // the box only, not the label
    unsigned active;
    const char *text;
    uint8_t select;  // 0 clear, else ticked
    uint8_t text_color;
    int key_stroke;
};

struct TEXT {
    OBJECTHEAD head;
    int x, y;
    const char *text;
    unsigned active;
    int style;
    int color;
};

struct TEXTFIELD {
    OBJECTHEAD head;
    int x, y;
    int length;  // characters of room
    RECT frame;
    const char *text;
    unsigned active;
};

struct EDITFIELD {
    OBJECTHEAD head;
    int x, y;
    int length;            // size of the text buffer: at most length - 1 characters
    int curpos;            // cursor, a character index 0 ... text length
    int (*proc)(int key);  // input filter: the character to insert, or 0; may be null
    int select;            // not 0 while the field is being edited
    RECT frame;
    char *text;  // the caller's buffer of `length` bytes
    unsigned active;
    int key_stroke;
};

struct SCROLLBAR {
    OBJECTHEAD head;  // OBJ_VSCROLL or OBJ_HSCROLL
    int x, y;
    int size;           // length in pixels along its direction
    RECT frame;         // the whole bar, 15 pixels across
    RECT uparr, dnarr;  // the arrow boxes at the start and at the end
    RECT thumb;
    RECT jump;          // the trough between the arrow boxes
    unsigned active;    // 1 when the bar works
    int min, max, cur;  // cur within min ... max, both ends included
};

struct LIST {
    OBJECTHEAD head;  // OBJ_LIST
    int x, y;         // the first line's text position
    int length;       // characters of an entry; each takes length + 1 bytes
    int depth;        // lines shown
    int count;        // entries in the table
    int top;          // entry on the first line
    RECT frame;
    uint16_t active;  // keyboard selection mode when not 0
    uint16_t key_stroke;
    int8_t this_entry;  // selected line 0 ... depth - 1, -1 for none
    char *base;         // count entries of length + 1 bytes; may be null
    uint32_t greyed;    // entries 0-31 that cannot be chosen now, drawn hatched
};

// A list whose lines live in an off-screen image; shares LIST's leading members.
struct SUPERLIST {
    OBJECTHEAD head;  // OBJ_LIST
    int x, y;
    int length;
    int depth;
    int count;
    int top;
    RECT frame;
    uint16_t active;  // keyboard mode, 0 off, 0xFF on
    uint16_t key_stroke;
    int8_t this_entry;
    uint8_t *get_entry;         // the line buffer a line is read into before it is drawn
    GXHEADER *store_list_here;  // one line per image row; null for a list without lines
};

struct MENU {
    int count;   // entries of the menu
    RECT frame;  // the title's area on the bar
    char title[15];
    char menu_file[13];  // library entry holding the menu's entries
};
