// Text widths in the item's font: fixed texts, and figures by their shape rather than their digits.
#pragma once
#include <windows.h>
#include <cstdint>

// The item's typeface with characters of that height in pixels, its ascenders to its descenders, without the
// internal leading above them; every text is drawn and measured in itemTextHeight. The caller deletes it.
const int32_t itemTextHeight = 11;
HFONT createItemFont(int32_t characterHeight = itemTextHeight);

int32_t measureTextWidth(HDC dc, const WCHAR* text);
// Measures the figure's "%.1f" text as figureTemplate shapes it.
int32_t measureFigureWidth(HDC dc, double figure);

// The figure's "%.1f" text with every character after the first turned into '0', the point kept:
// 512.5 becomes 500.0, so a box sized from it does not move while the digits change.
void figureTemplate(WCHAR* text, int length, double figure);
