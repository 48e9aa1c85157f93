// Paint recording through the program's import slots; the item is not changed to be watched.
#include "paintlog.h"
#include <string>
#include <vector>
#include "imports.h"
#include "platform/today.h"

namespace {

// Records the GDI calls of one paint and plays them back without the code that decided on them.
// While recordPaint runs the paint, the watch functions stand in the import slots; on the
// recording thread they append a Call to calls, and on any thread they pass the call on to the
// original. Objects created in the paint are listed in made and referred to by index, since
// replayPaint creates new ones with other handles. A recording stays until the next recordPaint,
// so it can be replayed and counted repeatedly.
enum class Kind { select, backgroundMode, textColor, stockObject, pen, brush, font, remove, text, measure, rectangle,
                  icon, colorRequest };

// One recorded call with its arguments by value. Which fields mean something depends on kind;
// newCall zeroes the rest.
struct Call {
    Kind kind;
    int object;       // index of an object made in the paint, or -1
    HGDIOBJ handle;   // any other object
    int numbers[4];
    UINT flags;
    COLORREF color;
    LOGFONTW font;
    std::wstring text;
    RECT rect;
    HICON icon;
    HWND window;
};

std::vector<Call> calls;
std::vector<HGDIOBJ> made;  // the recorded paint's own objects
// Thread whose calls are recorded, or 0 when no recording runs.
DWORD recorder;

// The functions the import slots held before, which the watch functions forward to. recordPaint
// fills them before it runs the paint.
struct Originals {
    HGDIOBJ(WINAPI* select)(HDC, HGDIOBJ);
    int(WINAPI* backgroundMode)(HDC, int);
    COLORREF(WINAPI* textColor)(HDC, COLORREF);
    HGDIOBJ(WINAPI* stockObject)(int);
    HPEN(WINAPI* pen)(int, int, COLORREF);
    HBRUSH(WINAPI* brush)(COLORREF);
    HFONT(WINAPI* font)(const LOGFONTW*);
    BOOL(WINAPI* remove)(HGDIOBJ);
    int(WINAPI* text)(HDC, LPCWSTR, int, LPRECT, UINT);
    BOOL(WINAPI* rectangle)(HDC, int, int, int, int);
    BOOL(WINAPI* icon)(HDC, int, int, HICON, int, int, UINT, HBRUSH, UINT);
    LRESULT(WINAPI* send)(HWND, UINT, WPARAM, LPARAM);
} original;

bool watching()
{
    return GetCurrentThreadId() == recorder;
}

Call newCall(Kind kind)
{
    Call call = {};
    call.kind = kind;
    call.object = -1;
    return call;
}

// Position of the handle in made, which is also its position in replayPaint's objects. The result
// is -1 for objects from outside the paint, such as stock objects or the ones selected beforehand.
int madeIndex(HGDIOBJ object)
{
    for (size_t i = 0; i < made.size(); ++i)
        if (made[i] == object)
            return int(i);
    return -1;
}

Call objectCall(Kind kind, HGDIOBJ object)
{
    Call call = newCall(kind);
    call.object = madeIndex(object);
    call.handle = object;
    return call;
}

// Logs a creation after the original has returned, as the handle is needed. The index is taken
// before the push: the first pen made gets 0, a brush after it gets 1, and a later select of that
// brush finds 1 through madeIndex.
HGDIOBJ remember(HGDIOBJ object, Call call)
{
    if (watching()) {
        call.object = int(made.size());
        made.push_back(object);
        calls.push_back(call);
    }
    return object;
}

HGDIOBJ WINAPI watchSelect(HDC dc, HGDIOBJ object)
{
    if (watching())
        calls.push_back(objectCall(Kind::select, object));
    return original.select(dc, object);
}

int WINAPI watchBackgroundMode(HDC dc, int mode)
{
    if (watching()) {
        Call call = newCall(Kind::backgroundMode);
        call.numbers[0] = mode;
        calls.push_back(call);
    }
    return original.backgroundMode(dc, mode);
}

COLORREF WINAPI watchTextColor(HDC dc, COLORREF color)
{
    if (watching()) {
        Call call = newCall(Kind::textColor);
        call.color = color;
        calls.push_back(call);
    }
    return original.textColor(dc, color);
}

HGDIOBJ WINAPI watchStockObject(int which)
{
    if (watching()) {
        Call call = newCall(Kind::stockObject);
        call.numbers[0] = which;
        calls.push_back(call);
    }
    return original.stockObject(which);
}

HPEN WINAPI watchPen(int style, int width, COLORREF color)
{
    Call call = newCall(Kind::pen);
    call.numbers[0] = style;
    call.numbers[1] = width;
    call.color = color;
    return HPEN(remember(original.pen(style, width, color), call));
}

HBRUSH WINAPI watchBrush(COLORREF color)
{
    Call call = newCall(Kind::brush);
    call.color = color;
    return HBRUSH(remember(original.brush(color), call));
}

HFONT WINAPI watchFont(const LOGFONTW* font)
{
    Call call = newCall(Kind::font);
    // Copied whole, because the caller's LOGFONTW need not outlive this call.
    call.font = *font;
    return HFONT(remember(original.font(font), call));
}

// The log entry is made before the deletion. The handle stays in made, so the indexes of later
// objects do not shift.
BOOL WINAPI watchRemove(HGDIOBJ object)
{
    if (watching())
        calls.push_back(objectCall(Kind::remove, object));
    return original.remove(object);
}

int WINAPI watchText(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT flags)
{
    if (watching()) {
        // With DT_CALCRECT the call draws nothing and only computes a rectangle, so it gets its
        // own kind, which replayPaint passes over.
        Call call = newCall(flags & DT_CALCRECT ? Kind::measure : Kind::text);
        // A negative length means the text ends at its null; otherwise exactly length characters
        // are copied, as the text need not be terminated. The length itself is kept as given, so
        // the replay passes the same value.
        call.text = length < 0 ? std::wstring(text) : std::wstring(text, size_t(length));
        call.numbers[0] = length;
        // Taken before the original runs, since DrawTextW may change the rectangle.
        call.rect = *rect;
        call.flags = flags;
        calls.push_back(call);
    }
    return original.text(dc, text, length, rect, flags);
}

BOOL WINAPI watchRectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (watching()) {
        Call call = newCall(Kind::rectangle);
        call.rect = {left, top, right, bottom};
        calls.push_back(call);
    }
    return original.rectangle(dc, left, top, right, bottom);
}

BOOL WINAPI watchIcon(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags)
{
    if (watching()) {
        Call call = newCall(Kind::icon);
        call.numbers[0] = x;
        call.numbers[1] = y;
        call.numbers[2] = width;
        call.numbers[3] = height;
        call.icon = icon;
        call.flags = flags;
        // The animation step travels in the color field, and replayPaint hands it back from there.
        call.color = step;
        call.handle = flicker;
        calls.push_back(call);
    }
    return original.icon(dc, x, y, icon, width, height, step, flicker, flags);
}

LRESULT WINAPI watchSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Other messages pass through unrecorded; this one is part of the paint's cost because the
    // window's procedure has to answer it.
    if (watching() && message == TODAYM_GETCOLOR) {
        Call call = newCall(Kind::colorRequest);
        call.window = window;
        call.numbers[0] = int(wParam);
        calls.push_back(call);
    }
    return original.send(window, message, wParam, lParam);
}

// Casts the untyped address to the type of the slot it is stored in, so the function type need not
// be repeated at each call.
template <typename Function>
void keep(Function& slot, void* previous)
{
    slot = reinterpret_cast<Function>(previous);
}

// Turns a recorded object into the one to use now: the replay's own copy if the paint made it,
// else the recorded handle, which must still exist.
HGDIOBJ replayObject(const Call& call, const std::vector<HGDIOBJ>& objects)
{
    return call.object >= 0 ? objects[size_t(call.object)] : call.handle;
}

}  // namespace

// Runs the paint once with the watch functions in place. The paint is done by run itself on the
// calling thread; drawing that other threads do meanwhile is forwarded but not logged.
void recordPaint(HWND window, void (*run)(HWND))
{
    // Both lists are emptied together, because the indexes in calls point into made.
    calls.clear();
    made.clear();
    // Set before the watch functions go in, since watching() compares against it.
    recorder = GetCurrentThreadId();
    {
        ImportWatch select("SelectObject", reinterpret_cast<void*>(watchSelect));
        ImportWatch mode("SetBkMode", reinterpret_cast<void*>(watchBackgroundMode));
        ImportWatch textColor("SetTextColor", reinterpret_cast<void*>(watchTextColor));
        ImportWatch stock("GetStockObject", reinterpret_cast<void*>(watchStockObject));
        ImportWatch pen("CreatePen", reinterpret_cast<void*>(watchPen));
        ImportWatch brush("CreateSolidBrush", reinterpret_cast<void*>(watchBrush));
        ImportWatch font("CreateFontIndirectW", reinterpret_cast<void*>(watchFont));
        ImportWatch remove("DeleteObject", reinterpret_cast<void*>(watchRemove));
        ImportWatch text("DrawTextW", reinterpret_cast<void*>(watchText));
        ImportWatch rectangle("Rectangle", reinterpret_cast<void*>(watchRectangle));
        ImportWatch icon("DrawIconEx", reinterpret_cast<void*>(watchIcon));
        ImportWatch send("SendMessageW", reinterpret_cast<void*>(watchSend));
        // The originals must be in place before run, as each watch function calls through them.
        keep(original.select, select.original);
        keep(original.backgroundMode, mode.original);
        keep(original.textColor, textColor.original);
        keep(original.stockObject, stock.original);
        keep(original.pen, pen.original);
        keep(original.brush, brush.original);
        keep(original.font, font.original);
        keep(original.remove, remove.original);
        keep(original.text, text.original);
        keep(original.rectangle, rectangle.original);
        keep(original.icon, icon.original);
        keep(original.send, send.original);
        run(window);
    }
    // No thread has the id 0, so watching() is false from here on.
    recorder = 0;
}

// Repeats the recorded calls in their order. Each goes to the device context from BeginPaint,
// whichever one the paint used, and drawing is clipped to the window's update region, so the
// window must be invalidated first for anything to appear.
void replayPaint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    std::vector<HGDIOBJ> objects;
    // Room for each object the paint made, so the vector does not reallocate in the middle of the
    // replay.
    objects.reserve(made.size());
    for (const Call& call : calls) {
        switch (call.kind) {
        case Kind::select:
            SelectObject(dc, replayObject(call, objects));
            break;
        case Kind::backgroundMode:
            SetBkMode(dc, call.numbers[0]);
            break;
        case Kind::textColor:
            SetTextColor(dc, call.color);
            break;
        case Kind::stockObject:
            // The result is dropped: the call is repeated for its own sake, and a later select
            // uses the recorded handle.
            GetStockObject(call.numbers[0]);
            break;
        case Kind::pen:
            // Pens, brushes and fonts are pushed in the order they were recorded, which keeps
            // positions here equal to those in made. Leaving one out would shift the objects after
            // it.
            objects.push_back(CreatePen(call.numbers[0], call.numbers[1], call.color));
            break;
        case Kind::brush:
            objects.push_back(CreateSolidBrush(call.color));
            break;
        case Kind::font:
            objects.push_back(CreateFontIndirectW(&call.font));
            break;
        case Kind::remove:
            DeleteObject(replayObject(call, objects));
            break;
        case Kind::text: {
            // DrawTextW takes a rectangle it may write to, so it gets a copy and the recording
            // stays fit for another replay.
            RECT rect = call.rect;
            DrawTextW(dc, call.text.c_str(), call.numbers[0], &rect, call.flags);
            break;
        }
        case Kind::measure:
            break;
        case Kind::rectangle:
            Rectangle(dc, call.rect.left, call.rect.top, call.rect.right, call.rect.bottom);
            break;
        case Kind::icon:
            DrawIconEx(dc, call.numbers[0], call.numbers[1], call.icon, call.numbers[2], call.numbers[3], call.color,
                       HBRUSH(call.handle), call.flags);
            break;
        case Kind::colorRequest:
            // Only the window and wParam were recorded; lParam is sent as 0.
            SendMessageW(call.window, TODAYM_GETCOLOR, WPARAM(call.numbers[0]), 0);
            break;
        }
    }
    EndPaint(window, &paint);
}

// Each comparison adds 0 or 1. Selections, colours and object creation are recorded but not
// counted here.
PaintCounts recordedCounts()
{
    PaintCounts counts = {0, 0, 0, 0};
    for (const Call& call : calls) {
        counts.texts += call.kind == Kind::text;
        counts.measures += call.kind == Kind::measure;
        counts.rectangles += call.kind == Kind::rectangle;
        counts.icons += call.kind == Kind::icon;
    }
    return counts;
}
