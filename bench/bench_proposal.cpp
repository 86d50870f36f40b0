// The proposal of a non-redundant set on synthetic data of the size the program ships (735
// descriptors) and a large one (5,000), all three matrices, the worst case by default.
#include "analysis/proposal.h"
#include "synthetic_matrix.h"

#include <benchmark/benchmark.h>

#include <map>

using namespace tessaly;

namespace {

const DataFolder& FolderOf(int n) {
    static std::map<int, DataFolder> made;
    auto found = made.find(n);
    if (found == made.end())
        found = made.emplace(n, SyntheticThreeMatrices(n)).first;
    return found->second;
}

// range(1) is R in hundredths: 0.90 keeps a few hundred, 0.99 keeps most descriptors and is
// the dearest case.
void Propose(benchmark::State& state, RedundancyMatrix matrix) {
    const DataFolder& data = FolderOf(static_cast<int>(state.range(0)));
    const ProposalSettings settings{static_cast<float>(state.range(1)) / 100.0f, 0.0f, matrix, {}};
    std::size_t chosen = 0;
    for (auto _ : state) {
        const Proposal proposal = Propose(data, settings);
        chosen = proposal.Chosen().size();
        benchmark::DoNotOptimize(proposal.rows.data());
    }
    state.counters["kept"] = static_cast<double>(chosen);
}

void BM_ProposeWorst(benchmark::State& state) {
    Propose(state, RedundancyMatrix::Worst);
}
void BM_ProposeMean(benchmark::State& state) {
    Propose(state, RedundancyMatrix::Mean);
}
BENCHMARK(BM_ProposeWorst)
    ->Args({735, 90})
    ->Args({735, 99})
    ->Args({5000, 70})
    ->Args({5000, 90})
    ->Args({5000, 99})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProposeMean)->Args({5000, 90})->Args({5000, 99})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
