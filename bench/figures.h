// The benchmark's figures, each adding its rows to the table. Each expects the full item running
// (startFullItem) and leaves it running.
#pragma once

void timePass();
void timeLaterQuery();
void timeFirstAnswer();
void timePaint();
void countPassWrites();
void countInvalidatedArea();
void countPaintsPerChange();
void countPassesPerMinute();
void timeCopyAndLockHolds();
