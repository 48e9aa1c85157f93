// Device time in the window: it follows real time times a speed, with the discharge model's steps as events
// of the device clock and the Today screen's refresh query every 2 s of real time while it is in front.
#pragma once
#include "discharge.h"

struct Pacing {
    unsigned speed;  // device milliseconds per real millisecond; 0 pauses device time
    DischargeModel discharge;
};

extern Pacing pacing;

const unsigned pacingTick = 200;  // real milliseconds between moves of the clock

// Lets pass the device time that the real time since the last call asks for, stepping the battery and
// querying the item on the way. Device time stands still while a box or dialog of the item is open.
void paceDeviceTime();
// Asks the item at once when one of its boxes or dialogs has closed since the last call and none is open, as
// the Today screen does: the settings a dialog's OK hands over keep the item from taking taps until the next query, so the
// query must come before the person's next tap, which may already wait in the queue.
void askAfterClosedDialog();
