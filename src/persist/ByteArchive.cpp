/*
 * Backs the chart archive's buffer with memory instead of a file, appending to a caller's vector
 * or reading a caller's block.
 */
#include "persist/ByteArchive.h"

#include <algorithm>
#include <cstring>

CByteArchive::CByteArchive(std::vector<uint8_t>& out) : CChartArchive(true), Out(&out) {
  AllocateBuffer(kBufferBytes);
}

CByteArchive::CByteArchive(const uint8_t* data, size_t size)
    : CChartArchive(false), Data(data), Size(data != nullptr ? size : 0) {
  AllocateBuffer(kBufferBytes);
}

// Flushed here because the base destructor can no longer reach this class's DeviceWrite, so bytes
// still buffered would miss the vector.
CByteArchive::~CByteArchive() { Flush(); }

void CByteArchive::Flush() {
  if (Storing) CChartArchive::Overflow(0);
}

size_t CByteArchive::DeviceRead(void* destination, size_t count) {
  const size_t n = std::min(count, Size - Position);
  if (n > 0) std::memcpy(destination, Data + Position, n);
  Position += n;
  return n;
}

size_t CByteArchive::DeviceWrite(const void* source, size_t count) {
  if (Out == nullptr || count == 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(source);
  Out->insert(Out->end(), bytes, bytes + count);
  return count;
}
