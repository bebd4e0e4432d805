// gui/editfield.h — one-line edit fields over a caller's buffer of `length` bytes
// (at most length - 1 characters). A press or the shortcut starts editing; the
// keyboard handlers insert, delete and move the cursor and redraw after each key.
#pragma once
#include <cstdint>

#include "gui/records.h"

// proc: input filter (the character to insert, or 0 to refuse); may be null.
void addEditField(WINDOW *w, EDITFIELD *t, int x, int y, int length, char *text, int (*proc)(int),
                  int active, uint8_t key_stroke);
void drawEditfield(EDITFIELD *t);
// First active field whose frame holds p, or null. Replaces original_edit_field by a
// fresh copy of the found field's text (a buffer from std::malloc; release it with
// std::free).
EDITFIELD *findEditfield(WINDOW *w, POINT *p);
void trackEditfield(EDITFIELD *t);  // starts editing, cursor at 0, when the pointer is inside
// The keys that edit a field the same way in every dialog: Del, Home, End, Left and
// Right (both also cancel a queued press) and Backspace. 1 when k was one of them and
// the field was changed as it says, 0 for any other key. The cursor is first kept
// within the text.
int editFieldKey(EDITFIELD *t, int k);
// A typed character: the codes 32 ... 254 but 127, as opposed to the editing, cursor,
// Enter, Esc and extended keys.
int isTypedKey(int k);
// The character t's filter makes of the key k, 0 when it refuses it; without a filter
// the codes 32 ... 126 are themselves.
int editFieldChar(const EDITFIELD *t, int k);
// The first field of w being edited (select not 0), or null.
EDITFIELD *editedField(WINDOW *w);
// Inserts ch at the cursor when the text has room (at most length - 1 characters);
// 1 when it was inserted.
int editFieldInsert(EDITFIELD *t, int ch);
