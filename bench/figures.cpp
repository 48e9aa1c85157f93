// Timed figures: the pass, the later query, the first answer, the paint, the record copy and lock holds.
#include "figures.h"
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <string>
#include "control.h"
#include "floors.h"
#include "host.h"
#include "imports.h"
#include "locks.h"
#include "paintlog.h"
#include "table.h"
#include "timing.h"
#include "collect/pass.h"
#include "state/state.h"
#include "render/paint.h"

namespace {

const int passRepetitions = 2000;
const int queryRepetitions = 1000;
const int firstAnswerRepetitions = 60;
const int paintRepetitions = 1000;
const int copyBatch = 1000;
const int copyRepetitions = 500;
const int lockActions = 300;
// Each party holds snapshotLock for one whole-record copy or a few field writes at most. The floor is one copy
// of a record the collector published, a few steps of the 0.1 us counter: the goal is three floors for the
// copies that come from another processor's cache, and half a microsecond for the counter's steps and the
// first writes into the paint copy at an item's first paint. A platform call under the lock (a registry write
// is some 20 us) would be far beyond it.
const double lockHoldGoal = 3.0;
const double lockHoldAllowance = 0.5;  // microseconds

void nothing()
{
}

void idlePass()
{
    collectionPass(host.item.window, true);
}

void invalidateWhole()
{
    InvalidateRect(host.item.window, nullptr, FALSE);
}

void paintWhole()
{
    invalidateWhole();
    paintItem(host.item.window);
}

void replayWhole()
{
    invalidateWhole();
    replayPaint(host.item.window);
}

int objectsMadeIn(void (*paint)())
{
    int before = deviceGdiObjectsCreated();
    paint();
    return deviceGdiObjectsCreated() - before;
}

// Registry writes that the device counts in one run of work.
int writesIn(const std::function<void()>& work)
{
    deviceResetCounts();
    work();
    return deviceRegistryWrites(nullptr);
}

// The floor's name, with what the device counted on both sides: a floor that missed a call would show.
std::string checkedFloor(const std::string& name, const char* what, int item, int floor)
{
    return item == floor ? formatted("%s; %s %d, as the item's", name.c_str(), what, floor)
                         : formatted("%s; %s %d, the item's %d", name.c_str(), what, floor, item);
}

void postRequest()
{
    PostThreadMessageW(collectorThreadId, WM_USER, WPARAM(host.item.window), 0);
}

// The first answer of an item, with the key as a first run or a later start finds it.
void timeFirstAnswerWith(bool firstRun, const std::vector<KeyValue>& values)
{
    bool loaded = true;
    auto clear = [&] {
        endFirstAnswerFloor();
        if (loaded)
            unloadItem();
        loaded = false;
        if (firstRun)
            emptyKey();
        settle();
    };
    TimedPair times = measurePair(
        firstAnswerRepetitions,
        [&] {
            clear();
            loadItem();
            loaded = true;
        },
        sendItemQuery, clear, [&] { firstAnswerFloor(values, firstRun); });
    clear();
    loadItem();
    loaded = true;
    int itemWrites = writesIn(sendItemQuery);
    clear();
    int floorWrites = writesIn([&] { firstAnswerFloor(values, firstRun); });
    clear();
    int reads = int(values.size()) + 1;
    addTimedRow(firstRun ? "First refresh answer, first run (empty key)" : "First refresh answer, later start (filled key)",
                firstRun ? "First answer, empty key" : "First answer, filled key", times.item, times.floor, 1.5,
                checkedFloor(firstRun ? formatted("events, threads, icons, %d reads, %d writes, one pass", reads,
                                                  int(values.size()))
                                      : formatted("events, threads, icons, %d reads, one pass", reads),
                             "registry writes", itemWrites, floorWrites));
}

}  // namespace

void timePass()
{
    TimedPair times = measurePair(passRepetitions, nothing, idlePass, nothing, passFloor);
    addTimedRow(formatted("Collection pass, every row shown, %d cards", cardCount),
                formatted("Collection pass, %d cards", cardCount), times.item, times.floor, 2.0,
                checkedFloor("the pass's device calls and one save", "registry writes", writesIn(idlePass),
                             writesIn(passFloor)));
}

void timeLaterQuery()
{
    TimedPair times = measurePair(queryRepetitions, settle, sendItemQuery, settle, postRequest);
    settle();
    addTimedRow("Refresh query after the first", "Later refresh query", times.item, times.floor, 2.0,
                "one PostThreadMessageW");
}

void timeFirstAnswer()
{
    std::vector<KeyValue> values = keyValues();
    timeFirstAnswerWith(true, values);
    // The key that a first run leaves, for the later starts.
    loadItem();
    queryItem();
    timeFirstAnswerWith(false, values);
    startFullItem();
}

void timePaint()
{
    invalidateWhole();
    recordPaint(host.item.window, paintItem);
    PaintCounts counts = recordedCounts();
    int itemObjects = objectsMadeIn(paintWhole);
    int floorObjects = objectsMadeIn(replayWhole);
    TimedPair times = measurePair(paintRepetitions, invalidateWhole, [] { paintItem(host.item.window); }, invalidateWhole,
                                  [] { replayPaint(host.item.window); });
    std::string measured = counts.measures ? formatted(", %d measured only by the item", counts.measures) : "";
    addTimedRow("Full paint", "Full paint", times.item, times.floor, 2.0,
                checkedFloor(formatted("the same %d texts%s, %d rectangles, %d icons", counts.texts, measured.c_str(),
                                       counts.rectangles, counts.icons),
                             "drawing objects made", itemObjects, floorObjects));
}

namespace {

StatusSnapshot copySource;
StatusSnapshot copyTarget;

// A batch, so that one copy's fraction of a microsecond is above the counter's resolution.
double perCopy(void (*copy)())
{
    std::vector<double> samples;
    for (int i = 0; i < copyRepetitions; ++i)
        samples.push_back(timeOnce([copy] {
                              for (int j = 0; j < copyBatch; ++j)
                                  copy();
                          }) /
                          copyBatch);
    return median(samples);
}

void bareCopy()
{
    memcpy(&copyTarget, &copySource, sizeof copyTarget);
    asm volatile("" ::: "memory");  // each copy is made, not folded into one
}

void takenCopy()
{
    takeSnapshot(&copyTarget);
}

void* platformLockCall(const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name));
}

// The item's copy under the lock as the platform takes and leaves it: the simulated device checks the lock
// order inside each of its lock calls, which costs several copies and is no part of the item.
double perCopyUnderPlatformLock()
{
    ImportWatch enter("EnterCriticalSection", platformLockCall("EnterCriticalSection"));
    ImportWatch leave("LeaveCriticalSection", platformLockCall("LeaveCriticalSection"));
    return perCopy(takenCopy);
}

// The middle of the memory mode's area, whose tap opens no box and changes a few fields and one value.
POINT memoryModePoint()
{
    takeSnapshot(&copyTarget);
    const RECT& area = copyTarget.memoryModeHitRect;
    return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

void tap(POINT point)
{
    stylusDown(host.item, point);
    stylusUp(host.item, point);
}

void reloadAndPaint()
{
    unloadItem();
    loadItem();
    setUiParty(queryParty);
    if (sendItemQuery())
        sizeToAnswer();
    setUiParty(firstPaintParty);
    settle();
}

}  // namespace

void timeCopyAndLockHolds()
{
    double bare = perCopy(bareCopy);
    double taken = perCopyUnderPlatformLock();
    addRatioRow(formatted("Whole-record copy under snapshotLock (StatusSnapshot, %d bytes, in cache)",
                          int(sizeof(StatusSnapshot))),
                "Record copy under the lock", taken, bare, 2.0,
                "the platform's lock calls, without the device's order checks", "bare copy", "%.2f us");
    table.back().goalNote = "taking and leaving the lock cost less than the copy";

    settle();
    POINT memoryMode = memoryModePoint();
    {
        SnapshotLockWatch watch;
        for (int i = 0; i < lockActions; ++i) {
            setUiParty(passParty);
            collectionPass(host.item.window, true);
            endAction();
            setUiParty(queryParty);
            sendItemQuery();
            settle();
            endAction();
            setUiParty(paintParty);
            paintWhole();
            endAction();
            setUiParty(tapParty);
            tap(memoryMode);
            endAction();
            setUiParty(paintParty);
            settle();
            endAction();
            // The floor: one copy under the lock of a record that the collector thread published last, after
            // the device calls of a pass have cooled the caches.
            setUiParty(queryParty);
            sendItemQuery();
            settle();
            setUiParty(copyParty);
            passFloor();
            takeSnapshot(&copyTarget);
            endAction();
        }
        for (int i = 0; i < lockActions / 10; ++i) {
            reloadAndPaint();
            endAction();
        }
    }
    double copyHold = median(longestHolds(copyParty));
    for (int party = 0; party < copyParty; ++party) {
        const std::vector<double>& holds = longestHolds(Party(party));
        if (holds.empty())
            continue;
        double longest = median(holds);
        double worst = *std::max_element(holds.begin(), holds.end());
        double goal = lockHoldGoal * copyHold + lockHoldAllowance;
        table.push_back({formatted("Longest snapshotLock hold: %s", partyNames[party]),
                         formatted("Lock hold: %s", partyBriefs[party]), formatted("%.2f us", longest),
                         formatted("worst %.1f us", worst), formatted("%.2f us", copyHold),
                         "one copy of a published record", formatted("%.2fx", longest / copyHold),
                         formatted("<= %.2f us", goal),
                         formatted("%.0f floors and %.1f us: one record copy at most", lockHoldGoal,
                                   lockHoldAllowance),
                         longest <= goal, formatted("%.2f us over", longest - goal)});
    }
    startFullItem();
}
