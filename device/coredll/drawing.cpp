// Texts drawn during a paint, kept per paint so that tests can read the figures as text rather than pixels.
#include "device.h"

namespace {

struct DrawnRecord {
    std::wstring text;
    RECT box;
    COLORREF color;
    UINT format;
};

// Paints under way, by their device context; the texts of the last one to end.
std::map<HDC, std::vector<DrawnRecord>> openPaints;
std::vector<DrawnRecord> lastPaint;

}  // namespace

void resetDrawing()
{
    lockDevice();
    openPaints.clear();
    lastPaint.clear();
    unlockDevice();
}

extern "C" {

int deviceDrawnTexts()
{
    lockDevice();
    int count = int(lastPaint.size());
    unlockDevice();
    return count;
}

BOOL deviceDrawnText(int index, DeviceDrawnText* drawn)
{
    lockDevice();
    bool found = index >= 0 && size_t(index) < lastPaint.size();
    if (found) {
        const DrawnRecord& record = lastPaint[size_t(index)];
        lstrcpynW(drawn->text, record.text.c_str(), deviceDrawnTextLength);
        drawn->box = record.box;
        drawn->color = record.color;
        drawn->format = record.format;
    }
    unlockDevice();
    return found;
}

// A paint that cannot begin leaves the window invalid, so it is asked for again.
HDC WINAPI ceBeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (callFails(L"BeginPaint"))
        return failWith<HDC>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    HDC dc = BeginPaint(window, paint);
    if (dc) {
        lockDevice();
        openPaints[dc].clear();
        unlockDevice();
    }
    return dc;
}

BOOL WINAPI ceEndPaint(HWND window, const PAINTSTRUCT* paint)
{
    lockDevice();
    auto open = openPaints.find(paint->hdc);
    if (open != openPaints.end()) {
        lastPaint.swap(open->second);
        openPaints.erase(open);
    }
    unlockDevice();
    return EndPaint(window, paint);
}

// Measuring (DT_CALCRECT) draws nothing, and texts outside a paint are not part of one.
int WINAPI ceDrawTextW(HDC dc, const WCHAR* text, int length, RECT* box, UINT format)
{
    if (callFails(L"DrawTextW"))
        return failWith(0, ERROR_INVALID_HANDLE);
    if (!(format & DT_CALCRECT) && text && box) {
        DrawnRecord record = {length < 0 ? std::wstring(text) : std::wstring(text, size_t(length)), *box,
                              GetTextColor(dc), format};
        lockDevice();
        auto open = openPaints.find(dc);
        if (open != openPaints.end())
            open->second.push_back(record);
        unlockDevice();
    }
    return DrawTextW(dc, text, length, box, format);
}

}  // extern "C"
