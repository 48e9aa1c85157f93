// The benchmark of the item: its costs beside their floors on the same simulated device, as one table.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include "figures.h"
#include "host.h"
#include "table.h"

int main(int argc, char** argv)
{
    const char* results = argc > 1 ? argv[1] : "results.md";
    createHostWindows();
    startFullItem();
    timePass();
    timeLaterQuery();
    timeFirstAnswer();
    timePaint();
    timeCopyAndLockHolds();
    countPassWrites();
    countInvalidatedArea();
    countPaintsPerChange();
    countPassesPerMinute();
    unloadItem();
    emptyKey();

    printTerminalTable(stdout);
    std::string verdict = summary();
    printf("\nbench: %s\n", verdict.c_str());
    FILE* out = fopen(results, "wb");
    if (!out) {
        fprintf(stderr, "bench: cannot write %s\n", results);
        return 2;
    }
    printMarkdownTable(out);
    fprintf(out, "\nSummary: %s.\n", verdict.c_str());
    fclose(out);
    // A missed goal fails the run, for make bench to say so.
    return std::all_of(table.begin(), table.end(), [](const Row& row) { return row.met; }) ? 0 : 1;
}
