// SortIndex on its bad cases. It is quadratic in the worst case; the inputs below are the worst
// we know: simple families, and a permutation grown by a seeded hill climb on the number of
// comparisons (the climb runs once at start-up and is not timed).
#include "data/sort_index.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

using namespace tessaly;

namespace {

std::int64_t comparisons(const std::vector<float>& values) {
    std::int64_t count = 0;
    SortIndex(SortDirection::Descending, values, &count);
    return count;
}

std::vector<float> ranks(const std::vector<int>& order) {
    return std::vector<float>(order.begin(), order.end());
}

std::vector<float> hillClimbed(int n, int rounds) {
    std::mt19937 random(2026);
    std::vector<int> best(static_cast<std::size_t>(n));
    std::iota(best.begin(), best.end(), 0);
    std::shuffle(best.begin(), best.end(), random);
    std::int64_t bestCount = comparisons(ranks(best));
    std::uniform_int_distribution<int> position(0, n - 1);
    for (int round = 0; round < rounds; ++round) {
        std::vector<int> candidate = best;
        for (int swaps = 1 + round % 3; swaps > 0; --swaps)
            std::swap(candidate[static_cast<std::size_t>(position(random))],
                      candidate[static_cast<std::size_t>(position(random))]);
        const std::int64_t count = comparisons(ranks(candidate));
        if (count >= bestCount) {
            best = std::move(candidate);
            bestCount = count;
        }
    }
    return ranks(best);
}

std::vector<float> family(const std::string& name, int n) {
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (name == "random") {
        std::mt19937 random(7);
        std::shuffle(order.begin(), order.end(), random);
    } else if (name == "ascending") {
        // Descending is the direction benchmarked, so this is the reversed order.
    } else if (name == "parity") {
        // Small values on even positions, large ones on odd positions.
        for (int i = 0; i < n; ++i)
            order[static_cast<std::size_t>(i)] = i / 2 + (i % 2 ? n : 0);
    } else if (name == "sawtooth") {
        for (int i = 0; i < n; ++i)
            order[static_cast<std::size_t>(i)] = i % 8;
    } else if (name == "climbed") {
        return hillClimbed(n, n <= 1000 ? 6000 : 400);
    }
    return ranks(order);
}

const std::vector<float>& cached(const std::string& name, int n) {
    static std::map<std::pair<std::string, int>, std::vector<float>> inputs;
    auto key = std::make_pair(name, n);
    auto found = inputs.find(key);
    if (found == inputs.end())
        found = inputs.emplace(key, family(name, n)).first;
    return found->second;
}

void run(benchmark::State& state, const std::string& name) {
    const std::vector<float>& values = cached(name, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SortIndex(SortDirection::Descending, values));
    state.counters["comparisons"] = static_cast<double>(comparisons(values));
}

} // namespace

BENCHMARK_CAPTURE(run, random, std::string("random"))
    ->Arg(735)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, ascending, std::string("ascending"))
    ->Arg(735)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, parity, std::string("parity"))
    ->Arg(735)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, sawtooth, std::string("sawtooth"))
    ->Arg(735)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, climbed, std::string("climbed"))
    ->Arg(735)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
