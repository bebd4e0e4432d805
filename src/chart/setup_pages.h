// chart/setup_pages.h — the main screen's frame: menu bar and current symbol on it.
#pragma once
#include <cstdint>

// Redraws the menu bar (unless WHICH_SETUP is 1) and the current symbol, on every page;
// sets the chart viewport and world window.
void Set_up_pages(uint8_t WHICH_SETUP);
