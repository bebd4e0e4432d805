// shell/state_dump.h — the headless `state` dump: the main shared values, one
// `name value` a line, then one line per palette index that occurs in the chart:
//   color I R G B symbol_color SYMBOLCODE floss NUMBER NAME
// Handed to the kit with kit_set_state_hook; tests read the lines back.
#pragma once
#include <cstdio>

void dump_state(FILE *out);
