// The item's registration under the Today screen's items key, as the installation leaves it.
#pragma once
#include <windows.h>
#include <string>

extern const WCHAR itemKey[];

// Removes the key with every value and creates it again with the registration values alone.
void createItemKey();
// Puts the registration values back into the existing key.
void writeRegistrationValues();
// The "DLL" value, or an empty text when the key names no plug-in.
std::wstring registeredPluginPath();
