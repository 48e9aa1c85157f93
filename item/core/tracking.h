// Change tracking: store a new figure into a snapshot field and raise the field's change flag.
#pragma once
#include <cstdint>

void setIfChanged(int32_t& field, int32_t value, uint8_t& flag);
void setByteIfChanged(uint8_t& field, int32_t value, uint8_t& flag);
// Stores the exact value; raises the flag only when the value differs once truncated at the given decimals.
void setDoubleIfChanged(double& field, double value, int decimals, uint8_t& flag);

// Truncates toward zero; values beyond the 32-bit range are clamped to it and NaN gives 0.
int32_t truncateToInt32(double value);
