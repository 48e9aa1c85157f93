// Table rows and their Markdown form.
#include "table.h"
#include <cstdarg>

std::vector<Row> table;

std::string formatted(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

const char* metText(bool met)
{
    return met ? "yes" : "no";
}

void addTimedRow(const std::string& figure, double item, double floor, double goalRatio,
                 const std::string& floorName)
{
    double ratio = floor > 0.0 ? item / floor : 0.0;
    table.push_back({figure, formatted("%.1f us", item), formatted("%.1f us (%s)", floor, floorName.c_str()),
                     formatted("%.2fx", ratio), formatted("<= %.1fx", goalRatio), metText(ratio <= goalRatio)});
}

void printTable(FILE* out)
{
    fprintf(out, "| Figure | Item | Floor | Ratio or count | Goal | Met |\n");
    fprintf(out, "|---|---|---|---|---|---|\n");
    for (const Row& row : table)
        fprintf(out, "| %s | %s | %s | %s | %s | %s |\n", row.figure.c_str(), row.item.c_str(), row.floor.c_str(),
                row.ratio.c_str(), row.goal.c_str(), row.met.c_str());
}
