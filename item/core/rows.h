// The number of item rows that a snapshot's settings and cards call for, and the height it answers.
#pragma once
#include <cstdint>
#include "snapshot.h"

const int32_t rowTextHeightPixels = 10;  // the text box of every row
const int32_t rowSpacing = 3;            // above the first row, between rows and below the last

int rowCount(const StatusSnapshot& snapshot);
int itemHeight(int rows, int textHeight);
