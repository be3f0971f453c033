// How long a call took, for the bounds of waits.
#ifndef LMRTEST_TIMING_H
#define LMRTEST_TIMING_H

#include <chrono>

using Clock = std::chrono::steady_clock;

inline long long ElapsedMs(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

#endif
