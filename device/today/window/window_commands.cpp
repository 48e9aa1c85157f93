// Script commands of the window's clock and battery, and the end of a run.
#include "screen/host.h"
#include "pacing.h"
#include "window.h"
#include "script/script.h"

namespace {

// Carries out three typed commands by changing shared state: speed and discharge write to pacing,
// and quit sets the flag that ends the window's loop. Arguments are checked before anything is
// written, so a refused command changes nothing. A handler returns an empty text on success and an
// error otherwise.
std::wstring speed(const Arguments& words)
{
    const unsigned speeds[] = {1, 60, 600, 3600};
    if (words.size() == 1 && words[0] == L"pause") {
        pacing.speed = 0;
        return L"";
    }
    unsigned long long value;
    // The limit alone is not enough: 61 is within 3600 but matches no entry, and so ends at
    // badUse.
    if (words.size() == 1 && parseNumber(words[0], 3600, value))
        for (unsigned allowed : speeds)
            if (value == allowed) {
                pacing.speed = allowed;
                return L"";
            }
    return badUse();
}

std::wstring discharge(const Arguments& words)
{
    if (words.empty() || (words[0] != L"on" && words[0] != L"off"))
        return badUse();
    std::vector<long long> values;
    std::wstring error;
    if (!parseSettings(words, 1, {L"rate", L"uneven"}, values, error))
        return error;
    // A negative value passes both range checks and leaves the model's own setting as it is.
    if (values[0] == 0 || values[0] > 100)
        return L"the rate is 1 to 100 percent per hour";
    if (values[1] > 1)
        return L"uneven is 0 or 1";
    DischargeModel& model = pacing.discharge;
    model.running = words[0] == L"on";
    if (values[0] > 0)
        model.ratePerHour = unsigned(values[0]);
    if (values[1] >= 0)
        model.uneven = values[1] == 1;
    // Cleared on every accepted command, even one that repeats the current settings.
    model.nextStep = 0;
    return L"";
}

std::wstring quit(const Arguments& words)
{
    if (!words.empty())
        return badUse();
    host.quitRequested = true;
    return L"";
}

}  // namespace

const Command windowCommands[] = {
    {L"speed", speed, L"1|60|600|3600|pause"},
    {L"discharge", discharge, L"on|off [rate=PERCENT_PER_HOUR] [uneven=0|1]"},
    {L"quit", quit, L""},
    {nullptr, nullptr, nullptr},
};
