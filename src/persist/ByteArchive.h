// A chart archive over bytes in memory: stores by appending to a byte vector, or loads from a
// block of bytes that stays alive while the archive reads it. What the edit history keeps its
// states in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "persist/Archive.h"

class CByteArchive : public CChartArchive {
 public:
  static constexpr unsigned kBufferBytes = 64 * 1024;

  // Stores: everything written goes to the end of `out` (after Flush at the latest).
  explicit CByteArchive(std::vector<uint8_t>& out);
  // Loads the `size` bytes at `data` (not copied).
  CByteArchive(const uint8_t* data, size_t size);
  ~CByteArchive() override;

  // Storing: hands the buffered bytes to the vector.
  void Flush();

 protected:
  size_t DeviceRead(void* destination, size_t count) override;
  size_t DeviceWrite(const void* source, size_t count) override;
  uint64_t DeviceRemaining() const override { return Size - Position; }

 private:
  std::vector<uint8_t>* Out = nullptr;
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t Position = 0;
};
