// The command tables of the script language's own parts: items, the device, the registry, dialogs and the
// installer; each ended by an entry without a name.
#pragma once
#include "script.h"

extern const Command deviceCommands[];
extern const Command installCommands[];
extern const Command itemCommands[];
extern const Command registryCommands[];
extern const Command dialogCommands[];
