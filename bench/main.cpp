// Compares zqorm with hand-written sqlite3 code. Fails if the two disagree, never on a time.
//
// Google Benchmark would not fit: every run needs a database of its own, filled outside the timing;
// the two sides take turns within one round and must agree on their data; and the figures wanted
// are ratios of medians between sides and between sizes, not times per iteration.

#include "workloads.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace Bench {

namespace {

struct Comparison {
    const char *name;
    Workload *hand_written;
    Workload *mapped;
    /// Fills the database before each side's run, if it is not null.
    Workload *setup;
    /// The most that zqorm may take, as a multiple of the hand-written time. Shown, never enforced.
    double limit;
};

constexpr Comparison COMPARISONS[] = {
    {"insert", HandWritten::insert, Mapped::insert, nullptr, 2.5},
    {"load", HandWritten::load, Mapped::load, HandWritten::insert, 2.5},
    {"get", HandWritten::get, Mapped::get, HandWritten::insert, 3.0},
    {"update", HandWritten::update, Mapped::update, HandWritten::insert, 2.0},
    {"delete", HandWritten::remove, Mapped::remove, HandWritten::insert, 2.5},
    // Tracks with their albums and artists, against one JOIN; the same store at every size.
    {"navigate", HandWritten::navigate, Mapped::navigate, fill_store, 3.0},
};

struct Outcome {
    double time;
    std::uint64_t read;
    std::uint64_t left;
};

Outcome run(Workload *work, Shape shape, Workload *setup)
{
    const Database db;
    if (setup)
        setup(db, shape);
    Outcome outcome{};
    outcome.time = milliseconds([&] { outcome.read = work(db, shape); });
    outcome.left = db.checksum();
    return outcome;
}

void compare(const Comparison &c, Shape shape, int rounds)
{
    std::vector<double> hand_written, mapped;
    for (int round = 0; round < rounds; ++round) {
        // Going first by turns, neither side always finds the heap as the other has left it.
        Outcome theirs{}, ours{};
        if (round % 2 == 0) {
            theirs = run(c.hand_written, shape, c.setup);
            ours = run(c.mapped, shape, c.setup);
        } else {
            ours = run(c.mapped, shape, c.setup);
            theirs = run(c.hand_written, shape, c.setup);
        }
        if (ours.read != theirs.read || ours.left != theirs.left)
            throw std::runtime_error(std::string(c.name) + ": the two sides have different data");
        hand_written.push_back(theirs.time);
        mapped.push_back(ours.time);
    }
    std::printf("%-12s %10.1f ms %10.1f ms %7.2f %7.1f\n", c.name, median(hand_written),
                median(mapped), median(mapped) / median(hand_written), c.limit);
}

void report(int orders, int rounds, std::string_view only)
{
    const auto wanted = [&](std::string_view name) { return only.empty() || only == name; };
    std::printf("%d orders, medians of %d rounds\n%-12s %13s %13s %7s %7s\n", orders, rounds, "",
                "hand-written", "zqorm", "ratio", "limit");
    for (const Comparison &comparison : COMPARISONS)
        if (wanted(comparison.name))
            compare(comparison, {orders}, rounds);
    if (wanted("growth"))
        report_growth(orders, rounds);
    if (wanted("memory"))
        report_memory(orders);
}

} // namespace

} // namespace Bench

int main(int argc, char **argv)
{
    const int orders = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
    if (argc > 4 || orders < 10 || rounds < 1) {
        std::fputs("Usage: zqorm_bench [orders [rounds "
                   "[insert|load|get|update|delete|navigate|growth|memory]]]\n",
                   stderr);
        return 2;
    }
    try {
        Zq::init_schema();
        Bench::report(orders, rounds, argc > 3 ? argv[3] : "");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "zqorm_bench: %s\n", error.what());
        return 1;
    }
}
