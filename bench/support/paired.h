// One native path beside its host reference in the same run: the two sides
// take turns round by round (native, host, native, host ...), so that both see
// the same machine state, and the ratio is computed from this run's own times.
// A side is a callable that does one whole round of work (spawning its own
// threads when the benchmark is threaded) and answers how many operations it
// did; the figures are nanoseconds per operation.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench_support {

struct SideTimes {
    double min_ns = 0;     // the fastest round, per operation
    double median_ns = 0;  // the median round, per operation
};

struct PairedTimes {
    SideTimes native, host;
    double RatioOfMinima() const { return native.min_ns / host.min_ns; }
    double RatioOfMedians() const { return native.median_ns / host.median_ns; }
};

namespace detail {
inline SideTimes Summarise(std::vector<double> per_op) {
    std::sort(per_op.begin(), per_op.end());
    return {per_op.front(), per_op[per_op.size() / 2]};
}

// A side that answers no operations did no work: its time per operation
// would be the whole round's, so the benchmark stops here with a line
// instead of reporting a ratio of nothing.
inline void RequireWork(int64_t operations) {
    if (operations > 0) return;
    std::fprintf(stderr, "paired benchmark: a side did no work in a round (%lld operations)\n",
                 static_cast<long long>(operations));
    std::abort();
}

template <class Side>
double TimeRound(Side& side) {
    const auto start = std::chrono::steady_clock::now();
    const int64_t operations = side();
    const auto end = std::chrono::steady_clock::now();
    RequireWork(operations);
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) /
           static_cast<double>(operations);
}
}  // namespace detail

// Runs `rounds` rounds of each side, interleaved, after one untimed warm-up
// round of each, with `prepare()` called before every round of either side
// (the warm-up rounds too) outside the timing: sides that run one stretch of
// a simulation from a saved state are set back there before each round.
template <class Native, class Host, class Prepare>
PairedTimes RunPaired(int rounds, Native&& native, Host&& host, Prepare&& prepare) {
    prepare();
    detail::RequireWork(native());
    prepare();
    detail::RequireWork(host());
    std::vector<double> native_ns, host_ns;
    for (int round = 0; round < rounds; ++round) {
        prepare();
        native_ns.push_back(detail::TimeRound(native));
        prepare();
        host_ns.push_back(detail::TimeRound(host));
    }
    return {detail::Summarise(std::move(native_ns)), detail::Summarise(std::move(host_ns))};
}

// The same with nothing to set back between rounds.
template <class Native, class Host>
PairedTimes RunPaired(int rounds, Native&& native, Host&& host) {
    return RunPaired(rounds, native, host, [] {});
}

// Puts the pair's figures on a benchmark's counters: native_ns and host_ns
// (medians), native_min_ns and host_min_ns (the fastest rounds), ratio (of
// the medians) and ratio_min (of the fastest rounds).
inline void Report(benchmark::State& state, const PairedTimes& times) {
    state.counters["native_ns"] = times.native.median_ns;
    state.counters["host_ns"] = times.host.median_ns;
    state.counters["native_min_ns"] = times.native.min_ns;
    state.counters["host_min_ns"] = times.host.min_ns;
    state.counters["ratio"] = times.RatioOfMedians();
    state.counters["ratio_min"] = times.RatioOfMinima();
}

// A benchmark body that runs the pair once per benchmark iteration and
// reports the last pair; register it with ->Iterations(1) so that the rounds
// inside are the repetitions.
template <class Native, class Host>
void MeasurePair(benchmark::State& state, int rounds, Native&& native, Host&& host) {
    PairedTimes times;
    for (auto _ : state) times = RunPaired(rounds, native, host);
    Report(state, times);
}

}  // namespace bench_support
