// Compiled once per instruction set; the build defines TESSALY_GRAM_VARIANT (the namespace of
// this compilation) and, for the wider ones, renames Eigen's namespace so that no template
// instance compiled for a newer processor can stand in for the baseline one at link time.
#include "builder/gram_kernel.h"

#include <Eigen/Core>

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
    Map cm(c, cols, cols, Eigen::OuterStride<>(ldc));
    cm.triangularView<Eigen::Lower>().setZero();
    cm.selfadjointView<Eigen::Lower>().rankUpdate(am.transpose());
}

void CrossProduct(const double* a, std::ptrdiff_t rows, std::ptrdiff_t colsA, std::ptrdiff_t lda,
                  const double* b, std::ptrdiff_t colsB, std::ptrdiff_t ldb, double* c,
                  std::ptrdiff_t ldc) {
    const ConstMap am(a, rows, colsA, Eigen::OuterStride<>(lda));
    const ConstMap bm(b, rows, colsB, Eigen::OuterStride<>(ldb));
    Map cm(c, colsA, colsB, Eigen::OuterStride<>(ldc));
    cm.noalias() = am.transpose() * bm;
}

} // namespace tessaly::gram::TESSALY_GRAM_VARIANT
