// Placeholder until painting is built.
#include "paint.h"
#include "../host/state.h"
void paintItem(HWND window)
{
    EnterCriticalSection(&paintLock);
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    LeaveCriticalSection(&paintLock);
}
