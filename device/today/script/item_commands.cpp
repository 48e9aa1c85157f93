// Script commands that act as the Today screen and the user do: queries, time passing, taps, resets, repaints,
// shots, and what the item drew.
#include <cwchar>
#include <initializer_list>
#include "boxes.h"
#include "control.h"
#include "screen/host.h"
#include "commands.h"
#include "shot.h"

namespace {

const uint32_t pollStep = 2000;  // the Today screen asks its items every 2 s while in front

std::wstring query(const Arguments& words)
{
    if (!words.empty())
        return badUse();
    queryItem();
    return L"";
}

std::wstring wait(const Arguments& words)
{
    unsigned long long seconds;
    bool quiet = words.size() == 2 && words[1] == L"quiet";
    if ((words.size() != 1 && !quiet) || !parseNumber(words[0], 0xFFFFFFFFull / 1000, seconds))
        return badUse();
    // Without queries nothing happens between the workers' own deadlines, at which the clock stops anyway.
    uint64_t left = seconds * 1000;
    while (left > 0) {
        uint32_t step = uint32_t(quiet || left < pollStep ? left : pollStep);
        deviceLetTimePass(step, settle);
        left -= step;
        settle();
        if (host.todayInFront && !quiet)
            queryItem();
    }
    return L"";
}

std::wstring front(const Arguments& words)
{
    if (words.size() != 1 || (words[0] != L"today" && words[0] != L"other"))
        return badUse();
    host.todayInFront = words[0] == L"today";
    deviceSetForeground(host.todayInFront ? host.todayWindow : host.otherWindow);
    return L"";
}

// The stylus reaches the item only over its window (the item takes no capture), so a point is one of its pixels.
std::wstring readPoint(const Arguments& words, POINT& point)
{
    if (words.size() != 2)
        return badUse();
    std::wstring named = L"the point " + words[0] + L" " + words[1];
    for (const std::wstring& word : words) {
        unsigned long long magnitude;
        if (word.size() > 1 && word[0] == L'-' && parseNumber(word.substr(1), 0xFFFF, magnitude))
            return named + L" has a negative coordinate: X and Y count the item's pixels from 0 0, its top left";
    }
    unsigned long long x, y;
    if (!parseNumber(words[0], 0xFFFF, x) || !parseNumber(words[1], 0xFFFF, y))
        return badUse();
    if (!host.item.window)
        return L"no item is loaded";
    RECT item;
    GetClientRect(host.item.window, &item);
    if (x >= unsigned(item.right) || y >= unsigned(item.bottom))
        return named + L" is outside the item, which is " + std::to_wstring(item.right) + L" x " +
               std::to_wstring(item.bottom) + L" pixels: " +
               (item.bottom == 0 ? L"it has no height until a query gets its answer"
                                 : L"X is 0 to " + std::to_wstring(item.right - 1) + L", Y 0 to " +
                                       std::to_wstring(item.bottom - 1));
    point = {LONG(x), LONG(y)};
    return L"";
}

typedef void (*StylusAct)(const TodayItem& item, POINT at);

std::wstring stylus(const Arguments& words, std::initializer_list<StylusAct> acts)
{
    POINT point;
    std::wstring error = readPoint(words, point);
    if (!error.empty())
        return error;
    for (StylusAct act : acts)
        act(host.item, point);
    settle();
    return L"";
}

std::wstring tap(const Arguments& words)
{
    return stylus(words, {stylusDown, stylusUp});
}

std::wstring press(const Arguments& words)
{
    return stylus(words, {stylusDown});
}

std::wstring move(const Arguments& words)
{
    return stylus(words, {stylusMove});
}

std::wstring release(const Arguments& words)
{
    return stylus(words, {stylusUp});
}

std::wstring answer(const Arguments& words)
{
    if (words.size() != 1 || (words[0] != L"yes" && words[0] != L"no"))
        return badUse();
    queueAnswer(words[0] == L"yes" ? answerYes : answerNo, currentScriptLine());
    return L"";
}

std::wstring restart(bool softReset)
{
    unloadItem();
    if (softReset)
        deviceSoftReset();
    if (!loadItem())
        return L"cannot load the plug-in";
    queryItem();
    return L"";
}

std::wstring softreset(const Arguments& words)
{
    return words.empty() ? restart(true) : badUse();
}

std::wstring reload(const Arguments& words)
{
    return words.empty() ? restart(false) : badUse();
}

// The whole item painted afresh from the state it holds, as a person sees it after the screen was covered.
std::wstring repaint(const Arguments& words)
{
    if (!words.empty())
        return badUse();
    if (!host.item.window)
        return L"no item is loaded";
    repaintItem(host.item);
    settle();
    return L"";
}

std::wstring shot(const Arguments& words)
{
    if (words.size() != 1)
        return badUse();
    std::wstring error = badPngName(words[0]);
    if (!error.empty())
        return error;
    UpdateWindow(host.todayWindow);
    settle();
    return saveWindowPng(host.todayWindow, words[0]);
}

// Each text of the last whole paint: the text, its box, its colour as RRGGBB and the format flags.
std::wstring drawn(const Arguments& words)
{
    if (!words.empty())
        return badUse();
    UpdateWindow(host.todayWindow);
    settle();
    DeviceDrawnText text;
    for (int index = 0; deviceDrawnText(index, &text); ++index) {
        WCHAR figures[80];
        swprintf(figures, 80, L" %ld %ld %ld %ld %02X%02X%02X 0x%04X", text.box.left, text.box.top, text.box.right,
                 text.box.bottom, GetRValue(text.color), GetGValue(text.color), GetBValue(text.color), text.format);
        printEvent(L"drawn " + quoted(text.text) + figures);
    }
    return L"";
}

}  // namespace

const Command itemCommands[] = {
    {L"query", query, L""},
    {L"wait", wait, L"SECONDS [quiet]"},
    {L"front", front, L"today|other"},
    {L"tap", tap, L"X Y"},
    {L"press", press, L"X Y"},
    {L"move", move, L"X Y"},
    {L"release", release, L"X Y"},
    {L"answer", answer, L"yes|no"},
    {L"softreset", softreset, L""},
    {L"reload", reload, L""},
    {L"repaint", repaint, L""},
    {L"shot", shot, L"FILE.png"},
    {L"drawn", drawn, L""},
    {nullptr, nullptr, nullptr},
};
