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

#if defined(UIANIM_X86_KERNELS)

WarpRowFunction WarpRowSse2() {
  return kWarpRowKernelsSse2.rows;
}

WarpRowFunction WarpRowAvx2() {
  return ProcessorSupportsAvx2() ? kWarpRowKernelsAvx2.rows : nullptr;
}

WarpRowFunction WarpRowAvx512() {
  // The test build whose AVX-512 level is AVX2 code at the AVX-512 width runs it on AVX2.
#if defined(UIANIM_WIDE_LANES_ON_AVX2)
  const bool runs = ProcessorSupportsAvx2();
#else
  const bool runs = ProcessorSupportsAvx512();
#endif
  return runs ? kWarpRowKernelsAvx512.rows : nullptr;
}

WarpRowFunction WarpRowNeon() {
  return nullptr;
}

#elif defined(UIANIM_NEON_KERNELS)

WarpRowFunction WarpRowSse2() {
  return nullptr;
}
WarpRowFunction WarpRowAvx2() {
  return nullptr;
}
WarpRowFunction WarpRowAvx512() {
  return nullptr;
}
WarpRowFunction WarpRowNeon() {
  return kWarpRowKernelsNeon.rows;
}

#endif

#if defined(UIANIM_VECTOR_KERNELS)

WarpRowFunction VectorWarpRow() {
  if (WarpRowFunction pinned = pinnedRow.load(std::memory_order_relaxed)) return pinned;
  // The widest level that may run, so that turning AVX2 (or AVX-512) off measures and tests
  // the narrower one.
  return UIANIM_LEVEL_KERNELS(kWarpRowKernels).rows;
}

#else

WarpRowFunction WarpRowSse2() {
  return nullptr;
}
WarpRowFunction WarpRowAvx2() {
  return nullptr;
}
WarpRowFunction WarpRowAvx512() {
  return nullptr;
}
WarpRowFunction WarpRowNeon() {
  return nullptr;
}
WarpRowFunction VectorWarpRow() {
  return pinnedRow.load(std::memory_order_relaxed);
}

#endif

void SetVectorWarpRowForTesting(WarpRowFunction rowFunction) {
  pinnedRow.store(rowFunction, std::memory_order_relaxed);
}
