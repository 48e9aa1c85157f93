// fuzz_readers.exe [--write] KIND OUT SEEDS BASE...: the host's readers of outside input run in-process on many mutated
// inputs; with --write each input is only saved, as OUT\KIND-SEED.bin, for a run through the host. KIND is manifest
// (BASE the package's manifests) or script (BASE scenario scripts); SEEDS is FIRST-LAST, or N,N,..., or "-" to read
// each BASE as it stands (a saved reproducer, say). Each seed picks a base and mutates it reproducibly; an input the
// reader mishandles (an exception, a crash, a hang, or an accepted input the world disagrees with) is saved as
// OUT\KIND-SEED.bin and named on standard output. Exit status 0 when every input passed, 1 otherwise.
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "fuzz_inputs.h"
#include "screen/output.h"

namespace {

std::wstring outFolder;
std::wstring kind;
std::vector<uint8_t> currentInput;
std::atomic<long long> currentSeed{-1};
std::atomic<ULONGLONG> inputStart{0};
const ULONGLONG inputBound = 20000;  // real milliseconds for one input: far beyond any reader's need

bool readFile(const std::wstring& path, std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    bool whole = ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size();
    CloseHandle(file);
    return whole;
}

std::wstring saveInput()
{
    std::wstring path = outFolder + L"\\" + kind + L"-" + std::to_wstring(currentSeed.load()) + L".bin";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (file != INVALID_HANDLE_VALUE) {
        WriteFile(file, currentInput.data(), DWORD(currentInput.size()), &written, nullptr);
        CloseHandle(file);
    }
    return path;
}

// Saves the input being read and names it; the seed alone also reproduces it.
void reportFailure(const std::wstring& why)
{
    std::wstring path = saveInput();
    printEvent(L"seed " + std::to_wstring(currentSeed.load()) + L": " + why + L" (reproducer " + path + L")");
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* exception)
{
    wchar_t code[16];
    swprintf(code, 16, L"0x%08lX", exception->ExceptionRecord->ExceptionCode);
    reportFailure(std::wstring(L"the reader crashed with exception ") + code);
    ExitProcess(1);
}

DWORD WINAPI watchdog(void*)
{
    for (;;) {
        Sleep(500);
        ULONGLONG start = inputStart;
        if (start && GetTickCount64() - start > inputBound) {
            reportFailure(L"the reader did not return within " + std::to_wstring(inputBound / 1000) + L" s");
            ExitProcess(1);
        }
    }
}

// FIRST-LAST or N,N,...
bool parseSeeds(const std::wstring& text, std::vector<long long>& seeds)
{
    size_t dash = text.find(L'-');
    wchar_t* end = nullptr;
    if (dash != std::wstring::npos && dash > 0) {
        long long first = wcstoll(text.c_str(), &end, 10);
        long long last = wcstoll(text.c_str() + dash + 1, &end, 10);
        if (*end || last < first)
            return false;
        for (long long seed = first; seed <= last; ++seed)
            seeds.push_back(seed);
        return true;
    }
    for (size_t at = 0; at < text.size();) {
        long long seed = wcstoll(text.c_str() + at, &end, 10);
        if (end == text.c_str() + at || (*end && *end != L','))
            return false;
        seeds.push_back(seed);
        at = end - text.c_str() + (*end ? 1 : 0);
    }
    return !seeds.empty();
}

}  // namespace

void flipBits(std::vector<uint8_t>& bytes, std::mt19937& random)
{
    for (unsigned n = 1 + random() % 4; n && !bytes.empty(); --n)
        bytes[random() % bytes.size()] ^= uint8_t(1u << (random() % 8));
}

std::vector<uint8_t> mutateSeveral(const std::vector<uint8_t>& base, std::mt19937& random,
                                   void (*mutateOnce)(std::vector<uint8_t>&, std::mt19937&))
{
    std::vector<uint8_t> bytes = base;
    for (unsigned n = 1 + random() % 4; n; --n)
        mutateOnce(bytes, random);
    return bytes;
}

int wmain(int argc, wchar_t** argv)
{
    bool writeOnly = argc > 1 && std::wstring(argv[1]) == L"--write";
    int first = writeOnly ? 2 : 1;
    if (argc < first + 4 || (std::wstring(argv[first]) != L"manifest" && std::wstring(argv[first]) != L"script")) {
        printEvent(L"use: fuzz_readers.exe [--write] manifest|script OUT FIRST-LAST|N,N,...|- BASE...");
        return 2;
    }
    kind = argv[first];
    outFolder = argv[first + 1];
    std::wstring seedText = argv[first + 2];
    std::vector<std::vector<uint8_t>> bases;
    for (int i = first + 3; i < argc; ++i) {
        bases.emplace_back();
        if (!readFile(argv[i], bases.back())) {
            printEvent(L"cannot read " + std::wstring(argv[i]));
            return 2;
        }
    }
    std::vector<long long> seeds;
    bool asTheyStand = seedText == L"-";
    if (asTheyStand) {
        for (size_t i = 0; i < bases.size(); ++i)
            seeds.push_back((long long)i);
    } else if (!parseSeeds(seedText, seeds)) {
        printEvent(L"bad seeds " + seedText);
        return 2;
    }
    CreateDirectoryW(outFolder.c_str(), nullptr);
    SetUnhandledExceptionFilter(onCrash);
    HANDLE thread = CreateThread(nullptr, 0, watchdog, nullptr, 0, nullptr);
    if (thread)
        CloseHandle(thread);
    FuzzScratch scratch = openScratch();

    bool isManifest = kind == L"manifest";
    size_t failures = 0, accepted = 0;
    for (long long seed : seeds) {
        currentSeed = seed;
        std::mt19937 random(uint32_t(seed) ^ uint32_t(seed >> 32));
        if (asTheyStand)
            currentInput = bases[size_t(seed)];
        else if (isManifest)
            currentInput = mutateManifest(bases[random() % bases.size()], random);
        else
            currentInput = mutateScript(bases[random() % bases.size()], random);
        if (writeOnly) {
            saveInput();
            continue;
        }
        inputStart = GetTickCount64();
        std::wstring why;
        bool wasAccepted = false;
        try {
            why = isManifest ? checkManifest(currentInput, scratch, wasAccepted)
                             : checkScript(currentInput, scratch, wasAccepted);
        } catch (...) {
            why = L"an exception left the reader";
        }
        inputStart = 0;
        accepted += wasAccepted;
        if (!why.empty()) {
            reportFailure(why);
            ++failures;
        }
    }
    closeScratch(scratch);
    if (writeOnly) {
        printEvent(kind + L": " + std::to_wstring(seeds.size()) + L" inputs written to " + outFolder);
        return 0;
    }
    printEvent(kind + L": " + std::to_wstring(seeds.size()) + L" inputs, " + std::to_wstring(accepted) + L" accepted, " +
          std::to_wstring(failures) + L" failed");
    return failures ? 1 : 0;
}
