// colour/colour_editor.h — choosing and editing palette colours.
#pragma once
#include <cstdint>

int Show_colors(uint8_t message);
