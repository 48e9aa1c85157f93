// A device CAB opened with the platform's cabinet calls: its files extracted into a scratch folder and its
// manifest read, before anything on the device changes.
#pragma once
#include <map>
#include <string>
#include "manifest.h"

struct Cabinet {
    std::wstring folder;                     // the scratch folder holding the extracted files
    std::map<unsigned, std::wstring> files;  // each file's path there, by the number of its extension
    Manifest manifest;
};

// The number of the installer's setup hook among the cabinet's files.
const unsigned setupHookNumber = 999;

// Extracts and reads the cabinet at path; false with a fault when it cannot be read, has no manifest, its manifest is
// bad or names a file the cabinet lacks, or its setup hook is missing or not a DLL. The scratch folder is removed again
// on failure.
bool openCabinet(const std::wstring& path, Cabinet& cabinet, std::wstring& fault);
// Removes the extracted files and the scratch folder.
void closeCabinet(Cabinet& cabinet);
