// The two worker threads, the collection request, and waits that keep the UI thread answering sent messages.
#pragma once
#include <windows.h>

// Creates both events and starts the poll thread, then the collector thread.
void startWorkers(HWND window);
// Posts one collection request to the collector thread.
void requestPass(HWND window);
// Waits until both workers have ended; they end once stopEvent is set.
void waitForWorkers();
// Waits for an object while still serving messages that other threads send to this one.
void waitServingSentMessages(HANDLE object);
