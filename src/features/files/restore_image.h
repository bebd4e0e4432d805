// features/files/restore_image.h — reloading the current picture or chart file from
// input_file_name, then matching its flosses (a picture) or asking whether to (a chart).
#pragma once
#include <cstdint>

// Reloads input_file_name; 0xFF (after message 57) when it cannot be opened, else 0.
uint8_t Restore_current_image();
