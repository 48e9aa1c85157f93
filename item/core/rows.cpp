// Row count and item height.
#include "rows.h"

int rowCount(const StatusSnapshot& snapshot)
{
    int rows = 0;
    rows += snapshot.showBatteryInfo != 0;
    rows += snapshot.showMemoryInfo != 0;
    if (snapshot.showStorageInfo)
        rows += (snapshot.cardCount > 0) + (snapshot.cardCount > 3);
    rows += snapshot.showUpTimeInfo != 0;
    return rows < 1 ? 1 : rows;
}

int itemHeight(int rows, int textHeight)
{
    return rows * (textHeight + 3) + 3 + (rows == 1 ? 3 : 0);
}
