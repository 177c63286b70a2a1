#pragma once

#include <span>

#include "components/Colors.h"

// The chart's colour palettes: a series with no colour of its own is drawn in
// its chart palette's colour at the series' index (wrapping). Palette 13
// begins with 10708548 (red 68, green 102, blue 163). An index with no
// palette of its own uses palette 0.
TColor PaletteColor(int palette_index, int series_index);

// The indices that have a palette of their own, ascending.
std::span<const int> PaletteIndices();
