// Real-time measuring with the performance counter, which is the machine's time, not the device's.
#include "timing.h"
#include <windows.h>
#include <algorithm>

namespace {

// Measures real durations and reduces them to medians. measurePair runs the item and its floor in
// turn, times each run with timeOnce, and discards the first rounds, whose number is set here.
const int warmUps = 5;

double counterFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(frequency.QuadPart);
}

}  // namespace

double microsecondsNow()
{
    // Read once, as the counter's frequency does not change while the system runs.
    static const double frequency = counterFrequency();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) * 1e6 / frequency;
}

double timeOnce(const std::function<void()>& work)
{
    double start = microsecondsNow();
    work();
    return microsecondsNow() - start;
}

// Works on its own copy, because nth_element reorders it. With an even number it takes the upper
// middle: of four samples, the third smallest.
double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    size_t middle = samples.size() / 2;
    std::nth_element(samples.begin(), samples.begin() + middle, samples.end());
    return samples[middle];
}

TimedPair measurePair(int repetitions, const std::function<void()>& prepareItem, const std::function<void()>& item,
                      const std::function<void()>& prepareFloor, const std::function<void()>& floor)
{
    std::vector<double> itemTimes, floorTimes;
    for (int i = 0; i < warmUps + repetitions; ++i) {
        // Which side goes first alternates, so neither always runs on a cache the other warmed.
        for (int side = 0; side < 2; ++side) {
            // Round 0 runs the item first, round 1 the floor, and so on.
            bool itemSide = (side == 0) == (i % 2 == 0);
            (itemSide ? prepareItem : prepareFloor)();
            double took = timeOnce(itemSide ? item : floor);
            if (i >= warmUps)
                (itemSide ? itemTimes : floorTimes).push_back(took);
        }
    }
    return {median(itemTimes), median(floorTimes)};
}
