// The simulated hardware: batteries, RAM divided between storage and programs, and storage cards.
#include "device.h"
#include "../../item/platform/device.h"

namespace {

// Plays the device's power, memory and card calls from one shared record: the device functions
// read or change it, and the ce functions answer from it in the shapes of the Windows CE API.
// Access to the record happens under the device lock. Where a ce function can be made to fail, it
// asks callFails outside that lock, because callFails takes the lock itself and may wait there for
// a held call. A card search works on its own copy of the names and stays registered until
// ceFindClose frees it.
struct CardSearch {
    std::vector<std::wstring> names;
    size_t next;
};

std::vector<CardSearch*> searches;

// Returns false when the names are used up and then leaves data untouched; the position moves only
// when an entry was filled.
bool fillCard(CardSearch* search, WIN32_FIND_DATAW* data)
{
    if (search->next >= search->names.size())
        return false;
    ZeroMemory(data, sizeof *data);
    // Windows CE marks a storage card's folder by this pair of attributes, so callers can tell it
    // from a plain directory.
    data->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
    lstrcpynW(data->cFileName, search->names[search->next++].c_str(), MAX_PATH);
    return true;
}

// Relies on storagePages never exceeding totalPages, or the subtraction would wrap. With 400
// pages, 250 of them storage, and 4096 bytes a page it gives 150 * 4096 = 614400.
DWORD programBytes(const DeviceMemory& memory)
{
    return (memory.totalPages - memory.storagePages) * memory.pageSize;
}

}  // namespace

extern "C" {

void deviceGetPower(DevicePower* power)
{
    lockDevice();
    *power = device.power;
    unlockDevice();
}

void deviceSetPower(const DevicePower* power)
{
    lockDevice();
    device.power = *power;
    unlockDevice();
}

void deviceGetMemory(DeviceMemory* memory)
{
    lockDevice();
    *memory = device.memory;
    unlockDevice();
}

void deviceSetMemory(const DeviceMemory* memory)
{
    lockDevice();
    device.memory = *memory;
    // Keeps the rule programBytes needs: 500 storage pages out of 400 are stored as 400, which
    // leaves the programs none.
    device.memory.storagePages = std::min(memory->storagePages, memory->totalPages);
    unlockDevice();
}

void deviceAddCard(const WCHAR* name, uint64_t totalBytes, uint64_t freeBytes)
{
    lockDevice();
    auto card = std::find_if(device.cards.begin(), device.cards.end(), [&](const Card& c) { return c.name == name; });
    // A known name gets new figures in its old place, so the order of enumeration stays and no
    // name appears twice.
    if (card == device.cards.end())
        device.cards.push_back({name, totalBytes, freeBytes});
    else
        *card = {name, totalBytes, freeBytes};
    unlockDevice();
}

BOOL deviceRemoveCard(const WCHAR* name)
{
    lockDevice();
    auto card = std::find_if(device.cards.begin(), device.cards.end(), [&](const Card& c) { return c.name == name; });
    bool found = card != device.cards.end();
    if (found)
        device.cards.erase(card);
    unlockDevice();
    return found;
}

// An index outside the list returns FALSE and leaves the outputs unwritten, so a caller can count
// up from 0 until it fails.
BOOL deviceCardAt(int index, WCHAR* name, int length, uint64_t* totalBytes, uint64_t* freeBytes)
{
    lockDevice();
    bool found = index >= 0 && size_t(index) < device.cards.size();
    if (found) {
        const Card& card = device.cards[index];
        lstrcpynW(name, card.name.c_str(), length);
        *totalBytes = card.totalBytes;
        *freeBytes = card.freeBytes;
    }
    unlockDevice();
    return found;
}

DWORD WINAPI ceGetSystemPowerStatusEx2(SYSTEM_POWER_STATUS_EX2* status, DWORD length, BOOL)
{
    if (callFails(L"GetSystemPowerStatusEx2") || length < sizeof *status)
        return 0;
    ZeroMemory(status, sizeof *status);
    lockDevice();
    status->ACLineStatus = device.power.acLine;
    status->BatteryFlag = device.power.mainFlag;
    status->BatteryLifePercent = device.power.mainPercent;
    status->BackupBatteryFlag = device.power.backupFlag;
    status->BackupBatteryLifePercent = device.power.backupPercent;
    status->BatteryVoltage = device.power.millivolts;
    // 0xFFFFFFFF is the API's value for a lifetime that is not known.
    status->BatteryLifeTime = status->BatteryFullLifeTime = 0xFFFFFFFF;
    status->BackupBatteryLifeTime = status->BackupBatteryFullLifeTime = 0xFFFFFFFF;
    unlockDevice();
    return sizeof *status;
}

void WINAPI ceGlobalMemoryStatus(MEMORYSTATUS* status)
{
    if (callFails(L"GlobalMemoryStatus"))
        return;
    lockDevice();
    DWORD total = programBytes(device.memory);
    // Programs may be recorded as using more than the division now leaves them; the cap keeps the
    // free bytes below from wrapping.
    DWORD used = std::min(device.memory.programUsed, total);
    status->dwLength = sizeof *status;
    // The product needs 64 bits, since 100 times more than about 42 MB overflows a DWORD. 4 MB
    // used of 16 MB gives 25; a total of 0 gives 0 instead of a division by zero.
    status->dwMemoryLoad = total ? DWORD(uint64_t(used) * 100 / total) : 0;
    status->dwTotalPhys = total;
    status->dwAvailPhys = total - used;
    status->dwTotalPageFile = status->dwAvailPageFile = 0;
    status->dwTotalVirtual = 32 << 20;
    status->dwAvailVirtual = 32 << 20;
    unlockDevice();
}

BOOL WINAPI ceGetStoreInformation(STORE_INFORMATION* info)
{
    if (callFails(L"GetStoreInformation"))
        return FALSE;
    lockDevice();
    DWORD size = device.memory.storagePages * device.memory.pageSize;
    info->dwStoreSize = size;
    // Use beyond the store's size counts as a full store, so the free size stops at 0.
    info->dwFreeSize = size - std::min(device.memory.storageUsed, size);
    unlockDevice();
    return TRUE;
}

BOOL WINAPI ceGetSystemMemoryDivision(DWORD* storePages, DWORD* ramPages, DWORD* pageSize)
{
    if (callFails(L"GetSystemMemoryDivision"))
        return FALSE;
    lockDevice();
    *storePages = device.memory.storagePages;
    *ramPages = device.memory.totalPages - device.memory.storagePages;
    *pageSize = device.memory.pageSize;
    unlockDevice();
    return TRUE;
}

// Answers as the device does: 0 when the division changed, 3 when it could not.
DWORD WINAPI ceSetSystemMemoryDivision(DWORD storePages)
{
    if (callFails(L"SetSystemMemoryDivision"))
        return 3;
    lockDevice();
    bool fits = storePages <= device.memory.totalPages;
    if (fits)
        device.memory.storagePages = storePages;
    unlockDevice();
    return fits ? 0 : 3;
}

HANDLE WINAPI ceFindFirstFlashCard(WIN32_FIND_DATAW* data)
{
    if (callFails(L"FindFirstFlashCard"))
        return INVALID_HANDLE_VALUE;
    CardSearch* search = new CardSearch{{}, 0};
    lockDevice();
    for (const Card& card : device.cards)
        search->names.push_back(card.name);
    unlockDevice();
    // The first card is filled in before the search is registered, so a device without cards
    // leaves no handle to close.
    if (!fillCard(search, data)) {
        delete search;
        SetLastError(ERROR_NO_MORE_FILES);
        return INVALID_HANDLE_VALUE;
    }
    lockDevice();
    searches.push_back(search);
    unlockDevice();
    return search;
}

BOOL WINAPI ceFindNextFlashCard(HANDLE handle, WIN32_FIND_DATAW* data)
{
    lockDevice();
    // The handle is the search's own address, so it is cast only after it was found in the list.
    // An unknown handle returns FALSE without counting as a use.
    bool ours = std::find(searches.begin(), searches.end(), handle) != searches.end();
    unlockDevice();
    if (!ours || callFails(L"FindNextFlashCard"))
        return FALSE;
    return fillCard(static_cast<CardSearch*>(handle), data);
}

// A close that fails leaves the search open.
BOOL WINAPI ceFindClose(HANDLE handle)
{
    if (callFails(L"FindClose"))
        return failWith(FALSE, ERROR_INVALID_HANDLE);
    lockDevice();
    auto search = std::find(searches.begin(), searches.end(), handle);
    bool ours = search != searches.end();
    if (ours) {
        delete *search;
        searches.erase(search);
    }
    unlockDevice();
    // Handles that are not card searches belong to the real FindClose.
    return ours ? TRUE : FindClose(handle);
}

// A card's folder name answers from the card; every other path goes to Wine.
BOOL WINAPI ceGetDiskFreeSpaceExW(const WCHAR* path, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                                  ULARGE_INTEGER* totalFree)
{
    lockDevice();
    auto card = std::find_if(device.cards.begin(), device.cards.end(),
                             [&](const Card& c) { return path && c.name == path; });
    bool isCard = card != device.cards.end();
    // A copy, because the card may be removed by another thread once the lock is released.
    Card found = isCard ? *card : Card{};
    unlockDevice();
    if (!isCard)
        return GetDiskFreeSpaceExW(path, freeToCaller, total, totalFree);
    // Asked only for cards, with the card's name as target, so a switch can fail one card and
    // other paths are never counted.
    if (callFails(L"GetDiskFreeSpaceExW", found.name.c_str())) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    if (freeToCaller)
        freeToCaller->QuadPart = found.freeBytes;
    if (total)
        total->QuadPart = found.totalBytes;
    if (totalFree)
        totalFree->QuadPart = found.freeBytes;
    return TRUE;
}

}  // extern "C"
