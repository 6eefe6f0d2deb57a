#include "app/HeapSettings.h"

#include <malloc.h>

namespace {

// Free memory kept at the top of the heap before it is given back, and the extra taken with
// each growth of the heap.
constexpr int kTrimThreshold = 256 * 1024 * 1024;
constexpr int kTopPad = 16 * 1024 * 1024;
// Blocks from this size on are mapped on their own (and unmapped when freed).
constexpr int kMmapThreshold = 64 * 1024 * 1024;

}  // namespace

void TuneHeapForDrawing() {
#ifdef M_TRIM_THRESHOLD
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  mallopt(M_TOP_PAD, kTopPad);
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
#endif
}
