// Redirecting this program's calls to an imported function, so the benchmark can watch the item's calls
// without a change to the item.
#pragma once

// Points every import slot of the named function at replacement; returns the previous target, or null when
// the program imports no such function.
void* replaceImport(const char* function, void* replacement);

// A function's import slot pointed at a watcher for as long as the record lives.
struct ImportWatch {
    const char* function;
    void* original;
    ImportWatch(const char* function, void* watcher);
    ~ImportWatch();
    ImportWatch(const ImportWatch&) = delete;
    ImportWatch& operator=(const ImportWatch&) = delete;
};
