// Row count and item height.
#include "rows.h"

namespace {

const int singleRowPadding = 3;

}  // namespace

int rowCount(const StatusSnapshot& snapshot)
{
    int rows = 0;
    rows += snapshot.showBatteryInfo != 0;
    rows += snapshot.showMemoryInfo != 0;
    // Storage without a card takes no row: 0 cards add 0, 1 to 3 add 1, 4 or more add 2.
    if (snapshot.showStorageInfo)
        rows += (snapshot.cardCount > 0) + (snapshot.cardCount > 3);
    rows += snapshot.showUpTimeInfo != 0;
    return rows < 1 ? 1 : rows;
}

int itemHeight(int rows, int textHeight)
{
    // With 10-pixel text one row gives 13 + 3 + 3 = 19, two give 26 + 3 = 29.
    return rows * (textHeight + rowSpacing) + rowSpacing + (rows == 1 ? singleRowPadding : 0);
}
