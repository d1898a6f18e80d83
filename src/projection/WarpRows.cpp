// The row functions of the quad warp's fast paths: the scalar one here, the vector ones written
// once in WarpRowsKernels.cpp and built once per vector level.
#include "projection/WarpRows.h"

#include <atomic>

#include "projection/WarpRowsKernels.h"

namespace {

std::atomic<WarpRowFunction> pinnedRow{nullptr};

}  // namespace

void WarpRowsScalar(const WarpJob& job, const RowSpan* spans, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const RowSpan& span = spans[i];
    uint32_t* target = WarpTarget(job, span.first, span.y);
    for (int32_t x = span.first;; ++x, ++target) {
      WarpPixelOrFill(job, x, span.y, target);
      if (x == span.last) break;
    }
  }
}

// Each level's row function, where this build has it and the processor runs it.

WarpRowFunction WarpRowSse2() {
#if defined(UIANIM_X86_KERNELS)
  return kWarpRowKernelsSse2.rows;
#else
  return nullptr;
#endif
}

WarpRowFunction WarpRowAvx2() {
#if defined(UIANIM_X86_KERNELS)
  return ProcessorSupportsAvx2() ? kWarpRowKernelsAvx2.rows : nullptr;
#else
  return nullptr;
#endif
}

WarpRowFunction WarpRowAvx512() {
#if defined(UIANIM_X86_KERNELS)
  return ProcessorRunsAvx512Level() ? kWarpRowKernelsAvx512.rows : nullptr;
#else
  return nullptr;
#endif
}

WarpRowFunction WarpRowNeon() {
#if defined(UIANIM_NEON_KERNELS)
  return kWarpRowKernelsNeon.rows;
#else
  return nullptr;
#endif
}

WarpRowFunction VectorWarpRow() {
  if (WarpRowFunction pinned = pinnedRow.load(std::memory_order_relaxed)) return pinned;
#if defined(UIANIM_VECTOR_KERNELS)
  // The widest level that may run, so that turning AVX2 (or AVX-512) off measures and tests
  // the narrower one.
  return UIANIM_LEVEL_KERNELS(kWarpRowKernels).rows;
#else
  return nullptr;
#endif
}

void SetVectorWarpRowForTesting(WarpRowFunction rowFunction) {
  pinnedRow.store(rowFunction, std::memory_order_relaxed);
}
