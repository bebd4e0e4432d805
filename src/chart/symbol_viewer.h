// chart/symbol_viewer.h — the colour list with flosses and skeins; merging duplicates.
#pragma once

void View_symbols();
