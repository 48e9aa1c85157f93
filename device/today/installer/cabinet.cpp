// Opening a device CAB with the platform's cabinet extraction (SetupIterateCabinetW), which Wine provides.
#include "cabinet.h"
#include <setupapi.h>
#include <cstring>
#include <cwchar>

namespace {

// State that onCabinetFile receives through its context pointer. A bad name is only recorded here,
// so extractAndRead must test badName after the iteration even when the iteration itself
// succeeded.
struct Extraction {
    Cabinet* cabinet;
    bool badName;
};

// The installer names its files by their extension alone: "KELVAN~1.001" is file 1.
bool fileNumber(const std::wstring& name, unsigned& number)
{
    size_t dot = name.rfind(L'.');
    // The dot and exactly three characters must remain: in "KELVAN~1.001" the dot is at 8 and the
    // size is 12, which leaves 4, and the loop then yields 1.
    if (dot == std::wstring::npos || name.size() - dot != 4)
        return false;
    number = 0;
    for (size_t i = dot + 1; i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9')
            return false;
        number = number * 10 + unsigned(name[i] - L'0');
    }
    return true;
}

UINT CALLBACK onCabinetFile(void* context, UINT notification, UINT_PTR first, UINT_PTR)
{
    auto* extraction = static_cast<Extraction*>(context);
    if (notification != SPFILENOTIFY_FILEINCABINET)
        return NO_ERROR;
    auto* file = reinterpret_cast<FILE_IN_CABINET_INFO_W*>(first);
    std::wstring name = file->NameInCabinet;
    unsigned number;
    // A name with a path in it would be written outside the scratch folder, a device's name to the device.
    if (name.find_first_of(L":\\/") != std::wstring::npos || isDeviceName(name) || !fileNumber(name, number)) {
        extraction->badName = true;
        // Skipping lets the iteration go on; the flag set above is what refuses the whole cabinet
        // later.
        return FILEOP_SKIP;
    }
    std::wstring target = extraction->cabinet->folder + L"\\" + name;
    // FullTargetName holds MAX_PATH characters including the terminator. A file skipped here gets
    // no entry in files, so extractAndRead treats it as absent.
    if (target.size() >= MAX_PATH)
        return FILEOP_SKIP;
    wcscpy(file->FullTargetName, target.c_str());
    // Entered before the file is written; if two names carry the same number, the later path
    // replaces the earlier one.
    extraction->cabinet->files[number] = target;
    return FILEOP_DOIT;
}

bool readWholeFile(const std::wstring& path, std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = GetFileSize(file, nullptr);
    DWORD read = 0;
    bool whole = size != INVALID_FILE_SIZE;
    if (whole) {
        bytes.resize(size);
        // A short read counts as failure, so callers never parse a partly filled buffer.
        whole = ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
    }
    CloseHandle(file);
    return whole;
}

// A Windows DLL: the MZ stub, its pointer to the PE header within the file, and the header's DLL flag.
bool isDll(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < sizeof(IMAGE_DOS_HEADER))
        return false;
    IMAGE_DOS_HEADER stub;
    memcpy(&stub, bytes.data(), sizeof stub);
    // Going through uint32_t turns a negative e_lfanew into a huge offset, -1 into 4294967295,
    // which the size comparison below rejects. That comparison comes before the subtraction, which
    // would otherwise wrap around.
    size_t header = size_t(uint32_t(stub.e_lfanew));
    if (stub.e_magic != IMAGE_DOS_SIGNATURE || header > bytes.size() ||
        bytes.size() - header < sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER))
        return false;
    DWORD signature;
    IMAGE_FILE_HEADER file;
    memcpy(&signature, bytes.data() + header, sizeof signature);
    memcpy(&file, bytes.data() + header + sizeof signature, sizeof file);
    return signature == IMAGE_NT_SIGNATURE && (file.Characteristics & IMAGE_FILE_DLL);
}

std::wstring threeDigits(unsigned number)
{
    // Manifest file numbers are read from two bytes, so the longest text is five digits and fits;
    // 7 becomes "007".
    WCHAR text[8];
    swprintf(text, 8, L"%03u", number);
    return text;
}

bool extractAndRead(const std::wstring& path, Cabinet& cabinet, std::wstring& fault)
{
    Extraction extraction{&cabinet, false};
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        fault = L"no such file";
        return false;
    }
    // This extracts every accepted file before the manifest is looked at, since the manifest is
    // itself one of those files.
    if (!SetupIterateCabinetW(path.c_str(), 0, onCabinetFile, &extraction)) {
        fault = L"not a cabinet that can be read whole";
        return false;
    }
    if (extraction.badName) {
        fault = L"a file in the cabinet has a name with a path, of a device or without a three-digit number";
        return false;
    }
    auto manifestFile = cabinet.files.find(0);
    std::vector<uint8_t> bytes;
    if (manifestFile == cabinet.files.end() || !readWholeFile(manifestFile->second, bytes)) {
        fault = L"no manifest (.000)";
        return false;
    }
    if (!readManifest(bytes, cabinet.manifest, fault))
        return false;
    for (const ManifestFile& file : cabinet.manifest.files)
        if (file.number == 0 || file.number == setupHookNumber || !cabinet.files.count(file.number)) {
            fault = L"the manifest names file " + threeDigits(file.number) + L", which the cabinet lacks";
            return false;
        }
    auto hook = cabinet.files.find(setupHookNumber);
    if (hook == cabinet.files.end()) {
        fault = L"no setup hook (.999)";
        return false;
    }
    if (!readWholeFile(hook->second, bytes) || !isDll(bytes)) {
        fault = L"the setup hook (.999) is not a DLL";
        return false;
    }
    return true;
}

}  // namespace

bool openCabinet(const std::wstring& path, Cabinet& cabinet, std::wstring& fault)
{
    WCHAR temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    cabinet = Cabinet();
    // The folder must be set before closeCabinet, which deletes whatever it names. The name is
    // fixed, so opening a second cabinet empties the folder of one still open.
    cabinet.folder = std::wstring(temporary) + L"kelvandrix-cabinet";
    closeCabinet(cabinet);  // what an earlier run left
    CreateDirectoryW(cabinet.folder.c_str(), nullptr);
    // On success the extracted files stay for the caller, who ends their use with closeCabinet.
    if (extractAndRead(path, cabinet, fault))
        return true;
    closeCabinet(cabinet);
    return false;
}

void closeCabinet(Cabinet& cabinet)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((cabinet.folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            DeleteFileW((cabinet.folder + L"\\" + found.cFileName).c_str());
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // RemoveDirectoryW takes only an empty folder, so the files go first and the search handle is
    // closed. With no folder there, both steps fail without effect, which makes a repeated call
    // harmless.
    RemoveDirectoryW(cabinet.folder.c_str());
    cabinet.files.clear();
}
