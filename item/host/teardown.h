// Teardown: stops the workers and releases everything the entry and the first pass created.
#pragma once

// Runs after stopEvent is set; the release handler calls it for a teardown that arrived during its run.
void finishTeardown();
