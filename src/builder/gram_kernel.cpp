// Compiled once per instruction set; the build defines TESSALY_GRAM_VARIANT (the namespace of
// this compilation) and, for the wider ones, renames Eigen's namespace so that no template
// instance compiled for a newer processor can stand in for the baseline one at link time.
#include "builder/gram_kernel.h"

#include <Eigen/Core>

#include <algorithm>

#ifndef TESSALY_GRAM_VARIANT
#define TESSALY_GRAM_VARIANT baseline
#endif

namespace tessaly::gram::TESSALY_GRAM_VARIANT {

namespace {

using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor>;
using ConstMap = Eigen::Map<const Matrix, Eigen::Unaligned, Eigen::OuterStride<>>;
using Map = Eigen::Map<Matrix, Eigen::Unaligned, Eigen::OuterStride<>>;

} // namespace

void LowerGram(const double* a, std::ptrdiff_t rows, std::ptrdiff_t cols, std::ptrdiff_t lda,
               double* c, std::ptrdiff_t ldc) {
    const ConstMap am(a, rows, cols, Eigen::OuterStride<>(lda));
    Map cm(c, rows, rows, Eigen::OuterStride<>(ldc));
    cm.selfadjointView<Eigen::Lower>().rankUpdate(am);
}

void CrossProduct(const double* a, std::ptrdiff_t rowsA, std::ptrdiff_t cols, std::ptrdiff_t lda,
                  const double* b, std::ptrdiff_t rowsB, std::ptrdiff_t ldb, double* c,
                  std::ptrdiff_t ldc) {
    const ConstMap am(a, rowsA, cols, Eigen::OuterStride<>(lda));
    const ConstMap bm(b, rowsB, cols, Eigen::OuterStride<>(ldb));
    Map cm(c, rowsA, rowsB, Eigen::OuterStride<>(ldc));
    cm.noalias() += am * bm.transpose();
}

void TuneBlocking() {
    // The products cut their operands into blocks sized from the caches. The last-level cache
    // is shared by all cores (and reported as hundreds of megabytes on some virtual machines),
    // so blocks sized from all of it overflow the share one core gets; capped, they run about
    // a fifth faster on a 55,000 x 735 table.
    constexpr std::ptrdiff_t kL1 = 32 << 10, kL2 = 512 << 10, kL3 = 4 << 20;
    Eigen::setCpuCacheSizes(std::min(Eigen::l1CacheSize(), kL1),
                            std::min(Eigen::l2CacheSize(), kL2),
                            std::min(Eigen::l3CacheSize(), kL3));
}

} // namespace tessaly::gram::TESSALY_GRAM_VARIANT
