// Script commands that act as the Today screen and the user do: queries, time passing, taps, resets, shots.
#include "boxes.h"
#include "control.h"
#include "host.h"
#include "script.h"
#include "shot.h"

namespace {

// Each command takes the words of its line and returns an empty text on success or a message
// saying what went wrong. The commands share the global host: they ask its item, send stylus
// messages to its window or reload it, and settle where the item's work must finish before the
// next line. The stylus commands go through one helper and both kinds of restart through another.
// The table at the end ties names to functions and closes with a null pair.
const uint32_t pollStep = 2000;  // the Today screen asks its items every 2 s while in front

std::wstring query(const Arguments& words)
{
    if (!words.empty())
        return L"use: query";
    queryItem();
    return L"";
}

std::wstring wait(const Arguments& words)
{
    unsigned long long seconds;
    bool quiet = words.size() == 2 && words[1] == L"quiet";
    // The bound is 4294967 seconds, whose 4294967000 ms still fit the 32-bit step that a quiet
    // wait passes in one piece.
    if ((words.size() != 1 && !quiet) || !parseNumber(words[0], 0xFFFFFFFFull / 1000, seconds))
        return L"use: wait SECONDS [quiet]";
    // Without queries nothing happens between the workers' own deadlines, at which the clock stops anyway.
    uint64_t left = seconds * 1000;
    while (left > 0) {
        // "wait 5" passes 2000, 2000 and 1000 ms, with a query after each while Today is in front;
        // "wait 5 quiet" passes 5000 at once.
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
        return L"use: front today|other";
    host.todayInFront = words[0] == L"today";
    deviceSetForeground(host.todayInFront ? host.todayWindow : host.otherWindow);
    return L"";
}

bool readPoint(const Arguments& words, LPARAM& point)
{
    unsigned long long x, y;
    if (words.size() != 2 || !parseNumber(words[0], 0xFFFF, x) || !parseNumber(words[1], 0xFFFF, y))
        return false;
    // MAKELPARAM keeps 16 bits for each coordinate, hence the 0xFFFF limit above.
    point = MAKELPARAM(x, y);
    return true;
}

std::wstring stylus(const Arguments& words, const wchar_t* name, const UINT* messages, int count)
{
    LPARAM point;
    if (!readPoint(words, point))
        return std::wstring(L"use: ") + name + L" X Y";
    if (!host.itemWindow)
        return L"no item is loaded";
    // SendMessageW returns after the item has handled the message, so a tap's down is done before
    // its up. The up carries no MK_LBUTTON because the button is no longer held.
    for (int i = 0; i < count; ++i)
        SendMessageW(host.itemWindow, messages[i], messages[i] == WM_LBUTTONUP ? 0 : MK_LBUTTON, point);
    settle();
    return L"";
}

std::wstring tap(const Arguments& words)
{
    const UINT messages[] = {WM_LBUTTONDOWN, WM_LBUTTONUP};
    return stylus(words, L"tap", messages, 2);
}

std::wstring press(const Arguments& words)
{
    const UINT messages[] = {WM_LBUTTONDOWN};
    return stylus(words, L"press", messages, 1);
}

std::wstring move(const Arguments& words)
{
    const UINT messages[] = {WM_MOUSEMOVE};
    return stylus(words, L"move", messages, 1);
}

std::wstring release(const Arguments& words)
{
    const UINT messages[] = {WM_LBUTTONUP};
    return stylus(words, L"release", messages, 1);
}

std::wstring answer(const Arguments& words)
{
    if (words.size() != 1 || (words[0] != L"yes" && words[0] != L"no"))
        return L"use: answer yes|no";
    queueAnswer(words[0] == L"yes" ? answerYes : answerNo);
    return L"";
}

std::wstring restart(bool softReset)
{
    // The item goes before the device resets, and is loaded again only afterwards.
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
    return words.empty() ? restart(true) : L"use: softreset";
}

std::wstring reload(const Arguments& words)
{
    return words.empty() ? restart(false) : L"use: reload";
}

std::wstring shot(const Arguments& words)
{
    if (words.size() != 1)
        return L"use: shot FILE.png";
    // Pending paints are forced out and settled first, so that the picture shows the finished
    // screen.
    UpdateWindow(host.todayWindow);
    settle();
    return saveWindowPng(host.todayWindow, hostPath(words[0]));
}

}  // namespace

const Command itemCommands[] = {
    {L"query", query},     {L"wait", wait},     {L"front", front},     {L"tap", tap},
    {L"press", press},     {L"move", move},     {L"release", release}, {L"answer", answer},
    {L"softreset", softreset}, {L"reload", reload}, {L"shot", shot},   {nullptr, nullptr},
};
