// The item's registration under the Today screen's items key, as the installation leaves it.
#pragma once
#include <windows.h>
#include <string>
#include "key_values.h"

// The installed plug-in and the two names the installer hooks move it to.
extern const WCHAR* const pluginFiles[3];

// Removes the key with every value and creates it again with the registration values alone.
void createItemKey();
// Writes the registration values into the key, creating it if needed, with "DLL" naming pluginPath; false
// when the key cannot be created.
bool writeRegistrationValues(const std::wstring& pluginPath);
// The "DLL" value, or an empty text when the key names no plug-in.
std::wstring registeredPluginPath();
