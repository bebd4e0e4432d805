// shell/undo_commands.h — which commands of the main screen make a step in the undo
// history, under which name, and which open another chart (and so end the history).
// The main loop brackets every command with the two calls:
//   undo_command_before(code);  run_command(code);  undo_command_after(code);
#pragma once

void undo_command_before(int code);
void undo_command_after(int code);
// The same for a press on the menu bar's Size or Symbol title (m: the title's index).
void undo_title_before(int m);
void undo_title_after(int m);
// Back to the start state (no command running); for start-up and tests.
void undo_commands_reset();
