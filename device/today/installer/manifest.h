// The installer manifest of a device CAB (its .000 file): the files to install and the registry values to
// write, read with every count, offset, length and terminator checked against the manifest's own size, and its
// header's processor and system versions against the device's.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

struct ManifestFile {
    unsigned number;      // the cabinet file whose three-digit extension is this number
    std::wstring folder;  // a device folder, such as "\Windows"
    std::wstring name;    // the installed file's name within the folder
};

struct ManifestValue {
    HKEY root;
    std::wstring key;
    std::wstring name;
    DWORD type;                // REG_SZ, REG_DWORD or REG_BINARY
    std::vector<BYTE> data;    // as RegSetValueExW takes it: wide text with its terminator for REG_SZ
    bool keepExisting;         // the manifest's no-clobber flag
};

struct Manifest {
    std::vector<ManifestFile> files;
    std::vector<ManifestValue> values;
};

// Whether a file name opens one of the platform's devices (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, and
// the console's CONIN$ and CONOUT$), with or without an extension, in any case.
bool isDeviceName(const std::wstring& name);

// Reads a manifest; false with a fault naming the entry that is wrong, such as a count larger than the manifest
// holds or a target that leaves the device's folders ("..", a drive letter).
bool readManifest(const std::vector<uint8_t>& bytes, Manifest& manifest, std::wstring& fault);
