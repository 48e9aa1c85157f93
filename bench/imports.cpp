// Import slots of the program's own image: found by name in its import directory and rewritten in place.
#include "imports.h"
#include <windows.h>
#include <cstring>

// Redirects calls that go through the program's import table by overwriting the matching address
// slots, and ImportWatch undoes this when it goes out of scope. Calls through an address obtained
// in another way are not affected.
void* replaceImport(const char* function, void* replacement)
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* headers = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    void* previous = nullptr;
    auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; directory.VirtualAddress && library->Name; ++library) {
        // The loader has overwritten the other table with addresses, so the names can only be read
        // from this one; both are walked in step.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // Imports by ordinal carry no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0)
                continue;
            DWORD protection;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
            // The first match supplies the returned address, while the scan goes on to redirect
            // further slots.
            if (!previous)
                previous = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
        }
    }
    return previous;
}

// Only the pointer to the name is kept, so the string must outlive the record.
ImportWatch::ImportWatch(const char* function, void* watcher)
    : function(function), original(replaceImport(function, watcher))
{
}

ImportWatch::~ImportWatch()
{
    // Null means that no slot was changed.
    if (original)
        replaceImport(function, original);
}
