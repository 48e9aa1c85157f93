// Painting the item: the paint handler, and the drawing of one laid-out snapshot.
#pragma once
#include <windows.h>
#include "../core/snapshot.h"

void paintItem(HWND window);
// Draws the item as the snapshot holds it, laid out, in dc's selected font (the item's) and text colour;
// writes nothing shared, so it draws into any device context.
void drawItem(HDC dc, const RECT& client, const StatusSnapshot& shown);
