// Counted figures of passes: registry writes, invalidated area, paints per change and passes per minute of
// device time.
#include <windows.h>
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>
#include "control.h"
#include "figures.h"
#include "host.h"
#include "table.h"
#include "state/state.h"

namespace {

// Puts the item through fixed power and time situations on the simulated device and turns the
// device's counters into table rows with exact goals. A scenario changes the power or the ticks,
// runs countedPass, and then addWritesRow or addAreaRow reads the counters. Those counters are
// shared state, so a row has to be added before the next reset. The steps within countPassWrites
// and countInvalidatedArea build on each other: the level and ticks that one step leaves are the
// start of the next.
typedef std::set<std::wstring> Names;
// A pointer to member lets a caller name an area before the pass has run; addAreaRow looks up its
// rectangle in the snapshot taken afterwards.
typedef RECT StatusSnapshot::*Area;

const uint32_t twoMinutes = 120000;

// Reads the whole power record, lets the caller alter it and writes it back, so the fields that
// are not touched keep their values.
template <typename Change>
void changePower(Change change)
{
    DevicePower power;
    deviceGetPower(&power);
    change(power);
    deviceSetPower(&power);
}

void setMainLevel(BYTE percent)
{
    changePower([percent](DevicePower& power) { power.mainPercent = percent; });
}

void setExternalPower(bool online)
{
    changePower([online](DevicePower& power) { power.acLine = online; });
}

// Moves the clock in one jump and asks for no pass, so callers follow it with queryItem or
// countedPass.
void letTicksMove(uint32_t milliseconds)
{
    deviceSetTicks(deviceTicks() + milliseconds);
}

// One pass as the Today screen asks for it, counted from a clean slate.
void countedPass()
{
    // The reset must come directly before the query. queryItem settles before it returns, so the
    // counts are complete when a row reads them.
    deviceResetCounts();
    queryItem();
}

Names writtenNames()
{
    Names names;
    WCHAR name[256];
    // The device lists names by index until it returns false; the set drops repeats, which is why
    // addWritesRow also checks the count of each name.
    for (int i = 0; deviceRegistryWriteName(i, name, 256); ++i)
        names.insert(name);
    return names;
}

std::string narrow(const std::wstring& text)
{
    std::string result;
    // Each character outside ASCII becomes one question mark, so the length of the name stays the
    // same.
    for (WCHAR c : text)
        result += c < 128 ? char(c) : '?';
    return result;
}

std::string listed(const Names& names)
{
    std::string text;
    for (const std::wstring& name : names)
        text += (text.empty() ? "\"" : ", \"") + narrow(name) + "\"";
    return text.empty() ? "none" : text;
}

void addWritesRow(const std::string& figure, const std::string& brief, const Names& expected, const std::string& goal)
{
    int writes = deviceRegistryWrites(nullptr);
    Names written = writtenNames();
    // The set of names alone would hide a value written twice, so each name must also have exactly
    // one write. Six expected names written seven times in all would fail here although the sets
    // match.
    bool once = true;
    for (const std::wstring& name : written)
        once = once && deviceRegistryWrites(name.c_str()) == 1;
    table.push_back({figure, brief, formatted("%d", int(written.size())), listed(written), "-", "",
                     formatted("%d", writes), formatted("= %d", int(expected.size())), goal,
                     once && written == expected,
                     formatted("%d writes of %d values", writes, int(written.size()))});
}

StatusSnapshot liveCopy()
{
    StatusSnapshot copy;
    takeSnapshot(&copy);
    return copy;
}

// Pixels of the strip that the rectangles cover, each pixel once.
int coveredPixels(const std::vector<RECT>& rects)
{
    std::vector<bool> covered(size_t(itemWidth * host.height), false);
    for (const RECT& rect : rects)
        for (int y = std::max(0L, rect.top); y < std::min(LONG(host.height), rect.bottom); ++y)
            for (int x = std::max(0L, rect.left); x < std::min(LONG(itemWidth), rect.right); ++x)
                covered[size_t(y * itemWidth + x)] = true;
    return int(std::count(covered.begin(), covered.end(), true));
}

double shareOfStrip(const std::vector<RECT>& rects)
{
    return 100.0 * coveredPixels(rects) / double(itemWidth * host.height);
}

// Compares regardless of order, on sorted copies. Repeats matter: a rectangle invalidated twice
// does not match a list that has it once.
bool sameRects(std::vector<RECT> a, std::vector<RECT> b)
{
    // All four edges take part in the order, so equal rectangles land at the same position in both
    // lists.
    auto before = [](const RECT& x, const RECT& y) {
        return std::tie(x.left, x.top, x.right, x.bottom) < std::tie(y.left, y.top, y.right, y.bottom);
    };
    std::sort(a.begin(), a.end(), before);
    std::sort(b.begin(), b.end(), before);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const RECT& x, const RECT& y) {
               return EqualRect(&x, &y) != 0;
           });
}

// The pass just counted against the repaint rectangles of the areas that changed in it.
void addAreaRow(const std::string& figure, const std::string& brief, const std::vector<Area>& changed)
{
    StatusSnapshot live = liveCopy();
    std::vector<RECT> invalidated, expected;
    bool whole = false;
    for (int i = 0; i < deviceInvalidations(); ++i) {
        RECT rect;
        BOOL all;
        deviceInvalidation(i, &rect, &all);
        whole = whole || all;
        invalidated.push_back(all ? RECT{0, 0, itemWidth, host.height} : rect);
    }
    for (Area area : changed)
        expected.push_back(live.*area);
    table.push_back({figure, brief, formatted("%.1f %%", shareOfStrip(invalidated)),
                     formatted("rectangles %d%s", int(invalidated.size()), whole ? ", the whole window" : ""),
                     formatted("%.1f %%", shareOfStrip(expected)), formatted("flagged areas %d", int(expected.size())),
                     formatted("%d rect%s", int(invalidated.size()), invalidated.size() == 1 ? "" : "s"), "= floor",
                     changed.empty() ? "nothing invalidated" : "exactly the flagged areas' rectangles",
                     !whole && sameRects(invalidated, expected), "not the flagged areas' rectangles"});
}

// The item window's paints, counted in front of its own window procedure.
WNDPROC itemProcedure;
int paints;

LRESULT CALLBACK countingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        ++paints;
    return CallWindowProcW(itemProcedure, window, message, wParam, lParam);
}

// The paints from a change until the item is at rest again, repaints the paints asked for included.
template <typename Change>
int paintsFor(Change change)
{
    itemProcedure = WNDPROC(SetWindowLongPtrW(host.item.window, GWLP_WNDPROC, LONG_PTR(countingProcedure)));
    paints = 0;
    change();
    settle();
    SetWindowLongPtrW(host.item.window, GWLP_WNDPROC, LONG_PTR(itemProcedure));
    return paints;
}

void addPaintsRow(const std::string& figure, const std::string& brief, int counted)
{
    table.push_back({figure, brief, formatted("%d", counted), "", "-", "", formatted("%d", counted), "= 1",
                     "one paint draws the whole change", counted == 1, formatted("%d paints, not 1", counted)});
}

void addPassesRow(const std::string& figure, const std::string& brief, int passes, int goal)
{
    table.push_back({figure, brief, formatted("%d", passes), "", "-", "", formatted("%d", passes),
                     formatted("= %d", goal), "", passes == goal, formatted("%d, not %d", passes, goal)});
}

}  // namespace

void countPassWrites()
{
    startFullItem();
    countedPass();
    addWritesRow("Registry writes, idle pass", "Writes: idle pass", {L"Current Ticks"}, "\"Current Ticks\" alone");

    setMainLevel(99);
    countedPass();
    addWritesRow("Registry writes, first level drop (starts a measurement)", "Writes: first level drop",
                 {L"Current Ticks", L"Current Battery Percent", L"Minimum Bat Lvl Increment", L"Bat Valid Meas",
                  L"BatEstRemainTime Ticks", L"BatEstRemainTime Prior Secs"},
                 "the drop's own values, each once");

    letTicksMove(twoMinutes);
    queryItem();
    setMainLevel(98);
    countedPass();
    addWritesRow("Registry writes, counted level drop", "Writes: counted level drop",
                 {L"Current Ticks", L"Current Battery Percent", L"Bat TPP Total nbData", L"Bat TPP Charge nbData",
                  L"Bat TPP Last Meas Secs", L"Bat TPP Total Sum", L"Bat TPP Charge Sum", L"BatEstRemainTime Ticks",
                  L"BatEstRemainTime Prior Secs", L"Bat Level Profile"},
                 "the drop's own values, the level it taught included, each once");

    setExternalPower(true);
    queryItem();
    countedPass();
    addWritesRow("Registry writes, each pass on external power", "Writes: pass on external power",
                 {L"Current Ticks", L"Battery Initial Ticks", L"Battery prior seconds", L"Bat TPP Charge nbData",
                  L"Bat TPP Charge Sum"},
                 "\"Current Ticks\", the since-recharge pair, the two charge statistics");
    setExternalPower(false);
    queryItem();
}

void countInvalidatedArea()
{
    startFullItem();
    countedPass();
    addAreaRow("Invalidated area, idle pass", "Repainted: idle pass", {});

    // From just after the first run to just past the first minute of the boot: only the up-time row's minutes.
    letTicksMove(60000 - firstRunTicks + 1000);
    // With firstRunTicks at 30000 the jump is 31000, which brings the clock to 61000: past the
    // first minute since boot, but only 31 seconds after the first run.
    countedPass();
    addAreaRow("Invalidated area, the up-time texts' minute turns", "Repainted: up-time minute turns",
               {&StatusSnapshot::softResetDirtyRect, &StatusSnapshot::upCounterDirtyRect});

    setMainLevel(99);
    countedPass();
    addAreaRow("Invalidated area, first level drop", "Repainted: first level drop", {&StatusSnapshot::mainDirtyRect});

    // The uncounted query repaints the minute texts that two minutes have moved, so they do not
    // show up in the area of the level drop.
    letTicksMove(twoMinutes);
    queryItem();
    setMainLevel(98);
    countedPass();
    addAreaRow("Invalidated area, counted level drop (the estimate appears)", "Repainted: counted level drop",
               {&StatusSnapshot::mainDirtyRect, &StatusSnapshot::remainingDirtyRect});
}

// A change of layout as the options dialog's OK hands it to the running item: the backup gauge switched off
// moves the main gauge and the texts after it.
void switchBackupGaugeOff()
{
    EnterCriticalSection(&snapshotLock);
    liveSnapshot->showBackupBattery = 0;
    LeaveCriticalSection(&snapshotLock);
    settingsChanged = 1;
}

void countPaintsPerChange()
{
    startFullItem();
    int layout = paintsFor([] {
        switchBackupGaugeOff();
        queryItem();
    });
    addPaintsRow("Paints per change: a change of layout (the backup gauge switched off)", "Paints: layout change",
                 layout);

    setMainLevel(99);
    addPaintsRow("Paints per change: a level drop", "Paints: level drop", paintsFor(queryItem));

    letTicksMove(60000);
    addPaintsRow("Paints per change: the up-time texts' minute turns", "Paints: minute turn", paintsFor(queryItem));
}

void countPassesPerMinute()
{
    startFullItem();
    bringToFront(host.today);
    // Reset after the window change, so that only writes during the minute itself are counted.
    deviceResetCounts();
    deviceLetTimePass(60000, settle);
    // An idle pass writes this value once, as the first row of countPassWrites checks, so its
    // writes stand for passes.
    int front = deviceRegistryWrites(L"Current Ticks");
    addPassesRow("Passes per minute of device time, Today screen in front, host silent", "Passes a minute, Today in front",
                 front, 0);

    // The goal of 12 passes in 60000 ms means one pass every 5000 ms while the other window is in
    // front.
    bringToFront(host.other);
    deviceResetCounts();
    deviceLetTimePass(60000, settle);
    int behind = deviceRegistryWrites(L"Current Ticks");
    addPassesRow("Passes per minute of device time, Today screen behind", "Passes a minute, Today behind", behind,
                 12);
    // Later figures expect the Today screen in front again.
    bringToFront(host.today);
}
