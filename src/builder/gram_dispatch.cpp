// Picks the Gram kernel compiled for the processor the build runs on.
#include "builder/gram_kernel.h"

namespace tessaly::gram {

namespace {

Kernels find() {
#if defined(TESSALY_GRAM_X86_VARIANTS)
    __builtin_cpu_init();
#if defined(__clang__)
    // Clang knows the features, not the level names (and not "movbe", which every processor
    // with these has).
    const bool v3 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                    __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    const bool v4 = v3 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                    __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                    __builtin_cpu_supports("avx512cd");
#else
    const bool v3 = __builtin_cpu_supports("x86-64-v3");
    const bool v4 = __builtin_cpu_supports("x86-64-v4");
#endif
    if (v4)
        return {x86_64_v4::LowerGram, x86_64_v4::CrossProduct, x86_64_v4::TuneBlocking, "AVX-512"};
    if (v3)
        return {x86_64_v3::LowerGram, x86_64_v3::CrossProduct, x86_64_v3::TuneBlocking, "AVX2"};
#endif
    return {baseline::LowerGram, baseline::CrossProduct, baseline::TuneBlocking, "baseline"};
}

Kernels choose() {
    const Kernels kernels = find();
    kernels.tuneBlocking();
    return kernels;
}

} // namespace

const Kernels& GramKernels() {
    static const Kernels kernels = choose();
    return kernels;
}

} // namespace tessaly::gram
