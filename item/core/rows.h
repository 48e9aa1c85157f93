// The number of item rows that a snapshot's settings and cards call for, and the height it answers.
#pragma once
#include "snapshot.h"

int rowCount(const StatusSnapshot& snapshot);
int itemHeight(int rows, int textHeight);
