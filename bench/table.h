// The benchmark's one table: each figure beside its floor and its goal.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct Row {
    std::string figure;
    std::string item;
    std::string floor;
    std::string ratio;  // or the count
    std::string goal;
    std::string met;  // yes, no, or - for a figure without a goal
};

extern std::vector<Row> table;

// A timed figure: both medians in microseconds, their ratio, met when the ratio is within the goal.
void addTimedRow(const std::string& figure, double item, double floor, double goalRatio,
                 const std::string& floorName);
std::string formatted(const char* format, ...);
const char* metText(bool met);
void printTable(FILE* out);
