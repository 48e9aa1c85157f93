// Table rows, their terminal and Markdown forms, and the summary.
#include "table.h"
#include <algorithm>
#include <cstdarg>

// Collects the benchmark's results as rows of ready-made text and prints them. Rows are judged
// when they are added: addRatioRow works out ratio, verdict and shortfall, and the printers and
// summary only arrange these strings. Rows appear in the order they were added, so the figures
// must be in the table before printing.
std::vector<Row> table;

namespace {

const size_t terminalWidth = 100;

std::string withNote(const std::string& value, const std::string& note)
{
    return note.empty() ? value : value + " (" + note + ")";
}

std::string verdict(const Row& row)
{
    return row.met ? "met" : "NOT MET, " + row.shortfall;
}

}  // namespace

// Text beyond 511 characters is cut off, which is why summary appends its list of misses outside
// this function.
std::string formatted(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

void addRatioRow(const std::string& figure, const std::string& brief, double item, double floor, double goalRatio,
                 const std::string& itemNote, const std::string& floorNote, const char* unitFormat)
{
    // A floor of zero or less gives ratio 0 and counts as not met, instead of dividing by zero.
    // Otherwise item 30 against floor 20 with goal 1.2 gives 1.50x, not met, 0.30x over.
    double ratio = floor > 0.0 ? item / floor : 0.0;
    bool met = floor > 0.0 && ratio <= goalRatio;
    table.push_back({figure, brief, formatted(unitFormat, item), itemNote, formatted(unitFormat, floor), floorNote,
                     formatted("%.2fx", ratio), formatted("<= %.1fx", goalRatio), "", met,
                     formatted("%.2fx over", ratio - goalRatio)});
}

void addTimedRow(const std::string& figure, const std::string& brief, double item, double floor, double goalRatio,
                 const std::string& floorName)
{
    addRatioRow(figure, brief, item, floor, goalRatio, "", floorName, "%.1f us");
}

void printTerminalTable(FILE* out)
{
    // The headings are the first line, so they count towards the column widths too.
    std::vector<std::vector<std::string>> lines = {{"Figure", "Item", "Floor", "Ratio/count", "Goal", "Verdict"}};
    for (const Row& row : table)
        lines.push_back({row.brief, row.item, row.floor, row.ratio, row.goal, verdict(row)});
    std::vector<size_t> widths(lines[0].size(), 0);
    for (const auto& line : lines)
        for (size_t column = 0; column < line.size(); ++column)
            widths[column] = std::max(widths[column], line[column].size());
    // The figure's name gives way when the others need the room.
    size_t others = 0;
    // Two more per column for the gap printed before it.
    for (size_t column = 1; column < widths.size(); ++column)
        others += widths[column] + 2;
    // If the others take 70, the name gets at most 29, for a line of 99. The test also keeps the
    // unsigned subtraction from wrapping.
    if (others < terminalWidth - 1)
        widths[0] = std::min(widths[0], terminalWidth - 1 - others);
    for (const auto& line : lines) {
        std::string text;
        for (size_t column = 0; column < line.size(); ++column) {
            std::string cell = line[column].substr(0, widths[column]);
            cell.resize(widths[column], ' ');
            text += (column ? "  " : "") + cell;
        }
        // Drops the padding of the last column; for an all-blank line, npos + 1 is 0 and the whole
        // text goes.
        text.erase(text.find_last_not_of(' ') + 1);
        fprintf(out, "%s\n", text.c_str());
    }
}

void printMarkdownTable(FILE* out)
{
    fprintf(out, "| Figure | Item | Floor | Ratio or count | Goal | Met |\n");
    fprintf(out, "|---|---|---|---|---|---|\n");
    for (const Row& row : table)
        fprintf(out, "| %s | %s | %s | %s | %s | %s |\n", row.figure.c_str(), withNote(row.item, row.itemNote).c_str(),
                withNote(row.floor, row.floorNote).c_str(), row.ratio.c_str(),
                withNote(row.goal, row.goalNote).c_str(), row.met ? "yes" : ("no, " + row.shortfall).c_str());
}

std::string summary()
{
    std::string missed;
    int met = 0;
    for (const Row& row : table) {
        if (row.met)
            ++met;
        else
            missed += (missed.empty() ? "" : "; ") + row.brief + ": " + row.ratio + ", goal " + row.goal + ", " +
                      row.shortfall;
    }
    // An empty table also ends here, as "all 0 goals met".
    if (missed.empty())
        return formatted("all %d goals met", met);
    return formatted("%d of %d goals met; not met: ", met, int(table.size())) + missed;
}
