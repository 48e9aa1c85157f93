// The benchmark's one table: each figure beside its floor, its goal and whether it met it. The terminal gets a
// narrow form with the short names and values; the Markdown file for the README gets the notes too.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct Row {
    std::string figure;     // the full name
    std::string brief;      // the terminal's name
    std::string item;       // the item's value, short
    std::string itemNote;   // what goes with it in the Markdown: the names written, the worst hold
    std::string floor;      // the floor's value, short, or "-"
    std::string floorNote;  // what the floor is
    std::string ratio;      // or the count
    std::string goal;       // short: "<= 2.0x", "= 1"
    std::string goalNote;   // the goal in words, for the Markdown
    bool met;
    std::string shortfall;  // by how much a goal is not met
};

extern std::vector<Row> table;

// A figure compared as the ratio of the item's microseconds to the floor's, met when within the goal.
void addRatioRow(const std::string& figure, const std::string& brief, double item, double floor, double goalRatio,
                 const std::string& itemNote, const std::string& floorNote, const char* unitFormat);
// A timed figure of the item against its floor, both medians in microseconds.
void addTimedRow(const std::string& figure, const std::string& brief, double item, double floor, double goalRatio,
                 const std::string& floorName);
std::string formatted(const char* format, ...);
// The terminal's form: fits 100 columns.
void printTerminalTable(FILE* out);
void printMarkdownTable(FILE* out);
// One line: every goal met, or which were not and by how much.
std::string summary();
