// core/setup_pages.h — the main screen's frame: menu bar and current symbol on it.
#pragma once
#include <cstdint>

// Redraws the menu bar (unless WHICH_SETUP is 1) and the current symbol, on every page;
// sets the chart viewport and world window.
void Set_up_pages(uint8_t WHICH_SETUP);
// Reads the eight menu titles and their menu files from "headers.hdr" into menuarray.
void read_menu_titles();
