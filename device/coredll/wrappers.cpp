// Platform calls forwarded to Wine with the device's rules, counted so that tests can see writes and leaks.
#include "device.h"

namespace {

// Puts a layer between a program and Win32 that can make calls fail on request and remembers what
// the program did. A wrapper typically asks callFails first, then forwards to the real call and
// notes what was made or asked for in the one global Device; the device* exports set that state or
// read it back. deviceLockHandle guards it through lockDevice and unlockDevice. An SRW lock is not
// recursive, so code holding it must not call anything that takes it again. Process attach fills
// in the defaults through deviceReset.
SRWLOCK deviceLockHandle = SRWLOCK_INIT;

// Takes out the first match only, so a handle listed twice stays listed once: removing A from {A,
// B, A} leaves {B, A}. An item that is not in the list changes nothing and gives false.
template <typename T>
bool removeOne(std::vector<T>& list, T item)
{
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

HGDIOBJ trackGdi(HGDIOBJ object)
{
    // Null means the creation failed; listing it would show up as an object left alive.
    if (object) {
        lockDevice();
        device.counts.gdiAlive.push_back(object);
        ++device.counts.gdiCreated;
        unlockDevice();
    }
    return object;
}

}  // namespace

Device device;

void lockDevice()
{
    AcquireSRWLockExclusive(&deviceLockHandle);
}

void unlockDevice()
{
    ReleaseSRWLockExclusive(&deviceLockHandle);
}

void trackHandle(HANDLE handle)
{
    if (handle) {
        lockDevice();
        device.counts.handlesAlive.push_back(handle);
        unlockDevice();
    }
}

extern "C" {

// Leaves launchHook and the lists of live objects and handles as they are; a host that wants no
// hook has to set a null one.
void deviceReset()
{
    resetClock();
    resetFaults();
    resetDrawing();
    resetLockThreads();
    lockDevice();
    device.power = {0, 100, 1, 100, 1, 4000};
    device.memory = {8192, 4096, 4096, 4 << 20, 4 << 20};
    device.cards.clear();
    device.shellWindow = nullptr;
    device.foreground = nullptr;
    device.foregroundSet = false;
    // Released here because deviceResetCounts takes the lock itself and would wait for ever if it
    // were still held.
    unlockDevice();
    deviceResetCounts();
}

void deviceSetShellWindow(HWND window)
{
    lockDevice();
    device.shellWindow = window;
    unlockDevice();
}

void deviceSetForeground(HWND window)
{
    lockDevice();
    device.foreground = window;
    device.foregroundSet = true;
    unlockDevice();
}

void deviceSetLaunchHook(DeviceLaunchHook hook)
{
    lockDevice();
    device.launchHook = hook;
    unlockDevice();
}

// gdiAlive and handlesAlive are kept: what was created before the reset still exists, and its
// later delete or close must find its entry. gdiCreated can therefore be lower than the number
// alive.
void deviceResetCounts()
{
    lockDevice();
    device.counts.registryWrites.clear();
    device.counts.invalidated.clear();
    device.counts.invalidatedWhole.clear();
    device.counts.gdiCreated = 0;
    device.counts.threadExits.clear();
    unlockDevice();
    resetCallCounts();
}

// A null name adds up all values. With two writes to "A" and one to "B", null gives 3, "A" gives 2
// and an unwritten name gives 0.
int deviceRegistryWrites(const WCHAR* valueName)
{
    lockDevice();
    int writes = 0;
    for (const auto& entry : device.counts.registryWrites)
        if (!valueName || entry.first == valueName)
            writes += entry.second;
    unlockDevice();
    return writes;
}

// Steps through the written names, so a caller can count index up from 0 until the result is 0. A
// negative index or one past the end leaves the buffer untouched; a long name is cut to length - 1
// characters and a terminator.
int deviceRegistryWriteName(int index, WCHAR* name, int length)
{
    lockDevice();
    auto entry = device.counts.registryWrites.begin();
    for (int i = 0; i < index && entry != device.counts.registryWrites.end(); ++i)
        ++entry;
    bool found = index >= 0 && entry != device.counts.registryWrites.end();
    if (found)
        lstrcpynW(name, entry->first.c_str(), length);
    unlockDevice();
    return found;
}

int deviceInvalidations()
{
    lockDevice();
    int count = int(device.counts.invalidated.size());
    unlockDevice();
    return count;
}

// Fills the outputs only when the index exists; on FALSE they keep what the caller had in them.
BOOL deviceInvalidation(int index, RECT* rect, BOOL* whole)
{
    lockDevice();
    bool found = index >= 0 && size_t(index) < device.counts.invalidated.size();
    if (found) {
        *rect = device.counts.invalidated[index];
        *whole = device.counts.invalidatedWhole[index];
    }
    unlockDevice();
    return found;
}

int deviceGdiObjectsAlive()
{
    lockDevice();
    int alive = int(device.counts.gdiAlive.size());
    unlockDevice();
    return alive;
}

int deviceGdiObjectsCreated()
{
    lockDevice();
    int created = device.counts.gdiCreated;
    unlockDevice();
    return created;
}

int deviceHandlesAlive()
{
    lockDevice();
    int alive = int(device.counts.handlesAlive.size());
    unlockDevice();
    return alive;
}

// The device ignores the access mask; Wine refuses every query on a key opened without rights.
LONG WINAPI ceRegOpenKeyExW(HKEY key, const WCHAR* subKey, DWORD options, REGSAM access, HKEY* result)
{
    if (callFails(L"RegOpenKeyExW"))
        return ERROR_FILE_NOT_FOUND;
    LONG status = RegOpenKeyExW(key, subKey, options, access | KEY_QUERY_VALUE | KEY_SET_VALUE, result);
    if (status == ERROR_SUCCESS)
        trackHandle(*result);
    return status;
}

// An open key counts among the handles alive until it is closed; a close that fails leaves it open.
LONG WINAPI ceRegCloseKey(HKEY key)
{
    if (callFails(L"RegCloseKey"))
        return ERROR_INVALID_HANDLE;
    // The entry goes before the real close. Once the key is closed, Windows may give the same
    // handle value to another thread, and a removal after that could strike out the newer handle.
    lockDevice();
    removeOne(device.counts.handlesAlive, HANDLE(key));
    unlockDevice();
    return RegCloseKey(key);
}

LONG WINAPI ceRegQueryValueExW(HKEY key, const WCHAR* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size)
{
    // A failed read, not a missing value: the caller cannot tell what the key holds.
    if (callFails(L"RegQueryValueExW", name ? name : L""))
        return ERROR_ACCESS_DENIED;
    return RegQueryValueExW(key, name, reserved, type, data, size);
}

LONG WINAPI ceRegSetValueExW(HKEY key, const WCHAR* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    // Counted before the failure check, so a write that is made to fail still counts as an
    // attempt. A null name, the key's default value, is counted under the empty name.
    lockDevice();
    ++device.counts.registryWrites[name ? name : L""];
    unlockDevice();
    if (callFails(L"RegSetValueExW", name ? name : L""))
        return ERROR_ACCESS_DENIED;
    return RegSetValueExW(key, name, reserved, type, data, size);
}

LONG WINAPI ceRegDeleteKeyW(HKEY key, const WCHAR* subKey)
{
    if (callFails(L"RegDeleteKeyW"))
        return ERROR_ACCESS_DENIED;
    return RegDeleteKeyW(key, subKey);
}

BOOL WINAPI ceInvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    if (callFails(L"InvalidateRect"))
        return failWith(FALSE, ERROR_INVALID_WINDOW_HANDLE);
    lockDevice();
    // The two lists run in parallel and are extended under one lock, so an index means the same
    // request in both. A null rect asks for the whole window: it is stored as an empty rectangle,
    // and only the flag tells it from a real empty one.
    device.counts.invalidated.push_back(rect ? *rect : RECT{});
    device.counts.invalidatedWhole.push_back(rect == nullptr);
    unlockDevice();
    return InvalidateRect(window, rect, erase);
}

HPEN WINAPI ceCreatePen(int style, int width, COLORREF color)
{
    if (callFails(L"CreatePen"))
        return failWith<HPEN>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    return HPEN(trackGdi(CreatePen(style, width, color)));
}

HBRUSH WINAPI ceCreateSolidBrush(COLORREF color)
{
    if (callFails(L"CreateSolidBrush"))
        return failWith<HBRUSH>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    return HBRUSH(trackGdi(CreateSolidBrush(color)));
}

HFONT WINAPI ceCreateFontIndirectW(const LOGFONTW* font)
{
    if (callFails(L"CreateFontIndirectW"))
        return failWith<HFONT>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    return HFONT(trackGdi(CreateFontIndirectW(font)));
}

// A delete that fails leaves the object alive.
BOOL WINAPI ceDeleteObject(HGDIOBJ object)
{
    if (callFails(L"DeleteObject"))
        return failWith(FALSE, ERROR_INVALID_HANDLE);
    // Untracked before the real delete for the same reason as in ceRegCloseKey: the value may be
    // reused.
    lockDevice();
    removeOne(device.counts.gdiAlive, object);
    unlockDevice();
    return DeleteObject(object);
}

HANDLE WINAPI ceCreateEventW(SECURITY_ATTRIBUTES* security, BOOL manualReset, BOOL initialState, const WCHAR* name)
{
    if (callFails(L"CreateEventW"))
        return failWith<HANDLE>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    HANDLE event = CreateEventW(security, manualReset, initialState, name);
    trackHandle(event);
    return event;
}

// A close that fails leaves the handle open.
BOOL WINAPI ceCloseHandle(HANDLE handle)
{
    if (callFails(L"CloseHandle"))
        return failWith(FALSE, ERROR_INVALID_HANDLE);
    lockDevice();
    removeOne(device.counts.handlesAlive, handle);
    unlockDevice();
    return CloseHandle(handle);
}

// Nothing is started: the launch is reported to the host, and the program is not found. As on the device, a
// call that passes what the platform does not support (security, inheritance, an environment, a current folder,
// start-up information) fails.
BOOL WINAPI ceCreateProcessW(const WCHAR* path, WCHAR* arguments, SECURITY_ATTRIBUTES* processSecurity,
                             SECURITY_ATTRIBUTES* threadSecurity, BOOL inherit, DWORD, void* environment,
                             const WCHAR* folder, STARTUPINFOW* startup, PROCESS_INFORMATION*)
{
    if (callFails(L"CreateProcessW"))
        return failWith(FALSE, ERROR_NOT_ENOUGH_MEMORY);
    if (processSecurity || threadSecurity || inherit || environment || folder || startup)
        return failWith(FALSE, ERROR_INVALID_PARAMETER);
    // The hook is copied under the lock but called outside it, so that it may itself use the
    // device* exports without a deadlock.
    lockDevice();
    DeviceLaunchHook hook = device.launchHook;
    unlockDevice();
    if (hook)
        hook(path ? path : L"", arguments ? arguments : L"");
    // Set after the hook has run, so that no call made there can replace the error the program
    // reads.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

HWND WINAPI ceGetDesktopWindow()
{
    lockDevice();
    HWND shell = device.shellWindow;
    unlockDevice();
    return shell ? shell : GetDesktopWindow();
}

HWND WINAPI ceGetForegroundWindow()
{
    // foregroundSet tells a foreground window set to null on purpose, which is returned as null,
    // from one never set, which falls back to the real window.
    lockDevice();
    bool set = device.foregroundSet;
    HWND window = device.foreground;
    unlockDevice();
    return set ? window : GetForegroundWindow();
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    // Thread attach and detach are ignored; only the loading of the DLL sets the defaults, on the
    // thread that loads it.
    if (reason == DLL_PROCESS_ATTACH) {
        noteUiThread();
        deviceReset();
    }
    return TRUE;
}

}  // extern "C"
