// Row count and answered height for every combination of shown rows and cards.
#include <gtest/gtest.h>
#include "core/rows.h"

namespace {

// Runs a table of shown rows and card counts through rowCount and passes the count it returns, not
// the expected one, on to itemHeight, so a wrong count can fail both checks.
struct RowCase {
    bool battery, memory, storage, upTime;
    int cards;
    int rows;
    int height;
};

// With all four flags set, 1 and 3 cards give 4 rows while 4 and 6 give 5; storage without cards
// adds no row, and nothing shown still counts as one.
const RowCase rowCases[] = {
    {true, false, false, false, 0, 1, 19},
    {true, true, false, false, 0, 2, 29},
    {true, true, false, true, 0, 3, 42},
    {true, true, true, true, 1, 4, 55},
    {true, true, true, true, 3, 4, 55},
    {true, true, true, true, 4, 5, 68},
    {true, true, true, true, 6, 5, 68},
    {false, false, false, false, 0, 1, 19},
    {false, false, true, false, 0, 1, 19},
    {false, false, true, false, 5, 2, 29},
    {true, false, true, false, 0, 1, 19},
};

TEST(Rows, CountAndHeight)
{
    for (const RowCase& c : rowCases) {
        StatusSnapshot snapshot = {};
        snapshot.showBatteryInfo = c.battery;
        snapshot.showMemoryInfo = c.memory;
        snapshot.showStorageInfo = c.storage;
        snapshot.showUpTimeInfo = c.upTime;
        snapshot.cardCount = c.cards;
        int rows = rowCount(snapshot);
        EXPECT_EQ(rows, c.rows) << "battery " << c.battery << " memory " << c.memory << " storage " << c.storage
                                << " up-time " << c.upTime << " cards " << c.cards;
        EXPECT_EQ(itemHeight(rows, 10), c.height) << rows << " rows";
    }
}

}  // namespace
