// The copy protocol of the shared record: a publish of figures leaves the paint's layout, and the paint's
// publish writes nothing but it.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>
#include "state/state.h"

namespace {

const uint8_t liveByte = 0x11;
const uint8_t copyByte = 0x22;

bool inLayout(size_t offset)
{
    for (const SnapshotRange& range : layoutRanges)
        if (offset >= range.begin && offset < range.end)
            return true;
    return false;
}

// Offsets of liveSnapshot that hold the copy's bytes after the publish, and those that kept their own.
struct Outcome {
    std::vector<size_t> taken;
    std::vector<size_t> kept;
};

template <typename Publish>
Outcome publishInto(Publish publish)
{
    InitializeCriticalSection(&snapshotLock);
    liveSnapshot = newSnapshot();
    StatusSnapshot* copy = newSnapshot();
    memset(liveSnapshot, liveByte, sizeof *liveSnapshot);
    memset(copy, copyByte, sizeof *copy);
    publish(*copy);
    Outcome outcome;
    const uint8_t* live = reinterpret_cast<const uint8_t*>(liveSnapshot);
    for (size_t offset = 0; offset < sizeof(StatusSnapshot); ++offset)
        (live[offset] == copyByte ? outcome.taken : outcome.kept).push_back(offset);
    freeSnapshot(copy);
    freeSnapshot(liveSnapshot);
    liveSnapshot = nullptr;
    DeleteCriticalSection(&snapshotLock);
    return outcome;
}

TEST(Publish, FiguresGoOutAndTheLayoutStays)
{
    Outcome outcome = publishInto([](const StatusSnapshot& copy) { publishSnapshot(&copy); });
    ASSERT_FALSE(outcome.taken.empty());
    ASSERT_FALSE(outcome.kept.empty());
    for (size_t offset : outcome.taken)
        EXPECT_FALSE(inLayout(offset)) << "layout offset " << offset << " was published";
    for (size_t offset : outcome.kept)
        EXPECT_TRUE(inLayout(offset)) << "offset " << offset << " was left out";
}

TEST(Publish, ThePaintPublishesItsLayoutAlone)
{
    Outcome outcome = publishInto([](const StatusSnapshot& copy) { publishLayout(copy); });
    for (size_t offset : outcome.taken)
        EXPECT_TRUE(inLayout(offset)) << "offset " << offset << " is not the layout's";
    for (size_t offset : outcome.kept)
        EXPECT_FALSE(inLayout(offset)) << "layout offset " << offset << " was left out";
    EXPECT_EQ(outcome.taken.size(), (layoutRanges[0].end - layoutRanges[0].begin) +
                                        (layoutRanges[1].end - layoutRanges[1].begin));
}

// What the publisher reads in the hold is the live record as it was, and what it changes in the copy goes out.
TEST(Publish, BeforePublishingReadsTheLiveLayoutAndChangesTheCopy)
{
    Outcome outcome = publishInto([](StatusSnapshot& copy) {
        publishSnapshot(&copy, [](StatusSnapshot& published, const StatusSnapshot& live) {
            EXPECT_EQ(live.mainDirtyRect.left, 0x11111111);
            EXPECT_EQ(live.mainChanged, liveByte);
            published.mainChanged = liveByte;
        });
    });
    size_t flag = offsetof(StatusSnapshot, mainChanged);
    EXPECT_EQ(std::count(outcome.kept.begin(), outcome.kept.end(), flag), 1) << "the changed flag went out";
}

}  // namespace
