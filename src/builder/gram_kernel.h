#pragma once

#include <cstddef>

// Dense products behind the correlation step, on column-major double matrices with leading
// dimensions. The build carries more than one compilation of them (baseline and wider vector
// instruction sets); GramKernels() picks the best one the processor runs.
namespace tessaly::gram {

// Lower triangle of c (cols x cols) := a^T a, where a is rows x cols. The upper triangle of c
// is left as it was.
using LowerGramFn = void (*)(const double* a, std::ptrdiff_t rows, std::ptrdiff_t cols,
                             std::ptrdiff_t lda, double* c, std::ptrdiff_t ldc);

// c (colsA x colsB) := a^T b, where a is rows x colsA and b is rows x colsB.
using CrossProductFn = void (*)(const double* a, std::ptrdiff_t rows, std::ptrdiff_t colsA,
                                std::ptrdiff_t lda, const double* b, std::ptrdiff_t colsB,
                                std::ptrdiff_t ldb, double* c, std::ptrdiff_t ldc);

struct Kernels {
    LowerGramFn lowerGram;
    CrossProductFn crossProduct;
    const char* instructionSet;
};

// The fastest compilation this processor can run; chosen once.
const Kernels& GramKernels();

// One compilation of the products; TESSALY_GRAM_VARIANT names it.
#define TESSALY_GRAM_DECLARE(variant)                                                              \
    namespace variant {                                                                            \
    void LowerGram(const double* a, std::ptrdiff_t rows, std::ptrdiff_t cols, std::ptrdiff_t lda,  \
                   double* c, std::ptrdiff_t ldc);                                                 \
    void CrossProduct(const double* a, std::ptrdiff_t rows, std::ptrdiff_t colsA,                  \
                      std::ptrdiff_t lda, const double* b, std::ptrdiff_t colsB,                   \
                      std::ptrdiff_t ldb, double* c, std::ptrdiff_t ldc);                          \
    }

TESSALY_GRAM_DECLARE(baseline)
TESSALY_GRAM_DECLARE(x86_64_v3)
TESSALY_GRAM_DECLARE(x86_64_v4)

#undef TESSALY_GRAM_DECLARE

} // namespace tessaly::gram
