// gui/dialogs.h — ready-made dialogs (message, yes/no, yes/no/cancel), the wait box of
// long operations, and the keyboard handler that turns keys into simulated presses and
// edits edit fields, so every dialog can be worked without a mouse.
#pragma once
#include <cstdint>

#include "gui/records.h"

void message(const char *s);                                     // until OK
uint8_t yesno(const char *first_line, const char *second_line);  // 1 Yes, 0 No
// 1 "Yes Save (Y)", 2 "No don't save (N)", 0 "Cancel (C)"
uint8_t yesnomaybe(const char *first_line, const char *second_line);
// The pointer stays hidden until closeWait. Null when the box cannot be shown;
// updateWait and closeWait accept null.
WINDOW *openWait(const char *s, uint8_t ESC_MSG);
void updateWait(WINDOW *w, int n, int max);
void closeWait(WINDOW *w);
int GUI_GetKey();  // waits; extended keys as 256 + scan code
// At most one waiting key for the dialog w; behind the dialog pass it sees no typed
// character while a field is edited.
void Dialog_Keyboard(WINDOW *w);
// Back to the start state (no wait bar); for start-up and tests.
void dialogs_reset();
