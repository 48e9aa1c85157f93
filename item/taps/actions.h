// The actions behind the tap targets: information boxes, counter resets, the control panel, the options.
#pragma once
#include <windows.h>
#include "hits.h"

// Runs inside the release handler, which holds collectLock and has filled tapCopy.
void runTarget(HWND window, Hit hit);
