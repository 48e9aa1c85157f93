// The drawing calls of one paint: recorded from the item's own paint, replayed bare as that paint's floor.
#pragma once
#include <windows.h>

// Records the drawing calls that run(window) makes on this thread: objects made and deleted, selections,
// texts, rectangles, icons and the colour request.
void recordPaint(HWND window, void (*run)(HWND));
// The recorded calls alone, between BeginPaint and EndPaint on the window's device context; texts are drawn
// as the item formatted them.
void replayPaint(HWND window);

struct PaintCounts {
    int texts;
    int measures;  // DrawTextW with DT_CALCRECT: the item measures, the floor does not
    int rectangles;
    int icons;
};
PaintCounts recordedCounts();
