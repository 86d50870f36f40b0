#pragma once

// The dense products of the correlation step.

#include <cstddef>

// Dense products behind the correlation step, on column-major double matrices with leading
// dimensions. The build carries more than one compilation of them (baseline and wider vector
// instruction sets); GramKernels() picks the best one the processor runs.
namespace tessaly::gram {

// Lower triangle of c (rows x rows) += a a^T, where a is rows x cols. The upper triangle of c
// is left as it was.
using LowerGramFn = void (*)(const double* a, std::ptrdiff_t rows, std::ptrdiff_t cols,
                             std::ptrdiff_t lda, double* c, std::ptrdiff_t ldc);

// c (rowsA x rowsB) += a b^T, where a is rowsA x cols and b is rowsB x cols.
using CrossProductFn = void (*)(const double* a, std::ptrdiff_t rowsA, std::ptrdiff_t cols,
                                std::ptrdiff_t lda, const double* b, std::ptrdiff_t rowsB,
                                std::ptrdiff_t ldb, double* c, std::ptrdiff_t ldc);

struct Kernels {
    LowerGramFn lowerGram;
    CrossProductFn crossProduct;
    void (*tuneBlocking)(); // sizes the product blocks for this processor's caches
    const char* instructionSet;
};

// The chosen compilation, set up for this processor on first use.

const Kernels& GramKernels();

// One compilation of the products; TESSALY_GRAM_VARIANT names it.
#define TESSALY_GRAM_DECLARE(variant)                                                              \
    namespace variant {                                                                            \
    void LowerGram(const double* a, std::ptrdiff_t rows, std::ptrdiff_t cols, std::ptrdiff_t lda,  \
                   double* c, std::ptrdiff_t ldc);                                                 \
    void CrossProduct(const double* a, std::ptrdiff_t rowsA, std::ptrdiff_t cols,                  \
                      std::ptrdiff_t lda, const double* b, std::ptrdiff_t rowsB,                   \
                      std::ptrdiff_t ldb, double* c, std::ptrdiff_t ldc);                          \
    void TuneBlocking();                                                                           \
    }

TESSALY_GRAM_DECLARE(baseline)
TESSALY_GRAM_DECLARE(x86_64_v3)
TESSALY_GRAM_DECLARE(x86_64_v4)

#undef TESSALY_GRAM_DECLARE

} // namespace tessaly::gram
