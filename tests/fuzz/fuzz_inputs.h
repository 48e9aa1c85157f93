// The fuzzers' mutations of each reader's input and their oracles: what the world says of an input a reader
// accepted, and that a refusal names what is wrong.
#pragma once
#include <windows.h>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// A scratch folder where accepted names are tried on the file system itself.
struct FuzzScratch {
    std::wstring folder;
};
FuzzScratch openScratch();
void closeScratch(const FuzzScratch& scratch);

// One to four bits flipped anywhere.
void flipBits(std::vector<uint8_t>& bytes, std::mt19937& random);
// One to four of MUTATEONCE's changes to a copy of BASE.
std::vector<uint8_t> mutateSeveral(const std::vector<uint8_t>& base, std::mt19937& random,
                                   void (*mutateOnce)(std::vector<uint8_t>&, std::mt19937&));

// One to four byte flips or structure-aware changes (fields set to edge values, texts replaced by awkward
// names, bytes spliced in or out with the header's offsets and length kept consistent).
std::vector<uint8_t> mutateManifest(const std::vector<uint8_t>& base, std::mt19937& random);
// An empty text when the manifest reader handled the input soundly, else what went wrong.
std::wstring checkManifest(const std::vector<uint8_t>& input, const FuzzScratch& scratch, bool& accepted);

// Byte flips, awkward bytes (zeros, quotes, backslashes, broken UTF-8), lines doubled, dropped or cut.
std::vector<uint8_t> mutateScript(const std::vector<uint8_t>& base, std::mt19937& random);
std::wstring checkScript(const std::vector<uint8_t>& input, const FuzzScratch& scratch, bool& accepted);
