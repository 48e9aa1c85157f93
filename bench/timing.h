// Real-time measuring: one call's duration, and medians of an item's cost beside its floor's.
#pragma once
#include <functional>
#include <vector>

// Microseconds of the performance counter since an arbitrary start.
double microsecondsNow();
// Microseconds that one run of work takes.
double timeOnce(const std::function<void()>& work);
double median(std::vector<double> samples);

struct TimedPair {
    double item;   // median microseconds
    double floor;  // median microseconds
};

// Runs item and floor alternately, each after its own prepare step (not timed), so that both see the same
// machine; the first few repetitions only warm up.
TimedPair measurePair(int repetitions, const std::function<void()>& prepareItem, const std::function<void()>& item,
                      const std::function<void()>& prepareFloor, const std::function<void()>& floor);
