// core/undo.h — undo and redo of every change to the chart. A command that may change
// the chart is bracketed by undo_before(name) and undo_after(): the state it could touch
// is kept before it runs (the chart picture's rows, the palette and depth, the symbol
// table, the outline and sizes, the pending rescale, the fabric), and afterwards a step
// holds only what differs — the changed rows, before and after — so a step of one stitch
// costs two rows. A command that fails, is cancelled or changes nothing leaves no step.
// Stitches placed one by one with the same symbol in quick succession join one step.
// The history keeps at most undo_budget_mb megabytes; past it the oldest steps go.
//   undo_before("Reduce colours");  Reduce_symbols();  undo_after();
//   ...  Undo();  Redo();
#pragma once
#include <cstdint>

void undo_reset();                   // forgets every step (another chart was opened)
void undo_before(const char *name);  // the state as it is, for the step of the command to come
void undo_after();                   // the step of what the command changed, if anything
void undo_after_open();  // the command opened a chart: when anything changed, a new history
void undo_rename(const char *name);  // the name of the step to come, known only as it ends
// The same for one stitch at picture cell (col, row): only that row is kept; the
// command ends with undo_after as every other.
void undo_before_stitch(int col, int row);

// 0 done (the chart as it was before the last step, or after the step undone last),
// -1 when there is nothing to undo or redo. Both redraw the chart.
int Undo();
int Redo();
// The name of the step Undo (Redo) would take back (do again); null when there is none.
const char *undo_name();
const char *redo_name();

// The saved state is the one reached now (after a save); undo_at_saved tells whether the
// chart is back at it, which undoing or redoing can bring about.
void undo_mark_saved();
bool undo_at_saved();

// Bytes the history holds now, and its steps, oldest first; for tests and benchmarks.
long undo_bytes();
int undo_steps();
