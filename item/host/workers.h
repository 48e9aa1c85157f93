// The two worker threads, the collection request, and waits that keep the UI thread answering sent messages.
#pragma once
#include <windows.h>

// Creates both events and starts the poll thread, then the collector thread. When any of them cannot be had,
// ends and closes what was made and returns false, so that a later query can try again.
bool startWorkers(HWND window);
bool workersStarted();
// Posts one collection request to the collector thread; false when it could not be posted.
bool requestPass(HWND window);
// Waits until both workers have ended; they end once stopEvent is set.
void waitForWorkers();
// Sets an event (if there is one), again if setting it fails: a stop that is not seen would leave the workers
// running.
void setUntilSet(HANDLE event);
// Waits for an object while still serving messages that other threads send to this one.
void waitServingSentMessages(HANDLE object);
