// shell/program_state.h — the one reset of the whole program's state: the shared state
// and the toolkit's values, and every module's own record, back to their start values.
// main calls it first; every test fixture calls it before it sets up what it needs, so
// no test inherits another's state. The kit's screen, input and backend records are
// reset by the kit itself when it starts and when a display mode is set.
#pragma once

void reset_program_state();
