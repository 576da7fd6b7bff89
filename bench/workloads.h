#pragma once

#include "database.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace Bench {

/// Does one job on a database, and returns a checksum of what it has read.
using Workload = std::uint64_t(const Database &db, Shape shape);

namespace HandWritten {
Workload insert, load, get, update, remove, navigate;
}

namespace Mapped {
Workload insert, load, get, update, remove, navigate;
}

/// Fills the tables of artists, albums and tracks that navigate() reads.
Workload fill_store;

/// How the time grows from a tenth of `orders` to all of them, when one client has them all.
void report_growth(int orders, int rounds);
/// The heap that loaded orders take, and that iterating over ten times as many rows takes.
void report_memory(int orders);

template <class Work>
double milliseconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

inline double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return (samples[(samples.size() - 1) / 2] + samples[samples.size() / 2]) / 2;
}

} // namespace Bench
