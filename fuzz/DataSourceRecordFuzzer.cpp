// Arbitrary bytes as one data-source record: it loads or is refused whole, and a record that
// loaded stores, loads and stores again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/DataSource.h"
#include "persist/Archive.h"

namespace {

std::vector<uint8_t> Stored(CDataSource& source) {
  CMemoryArchive archive(1024);
  if (source.Serialize(archive, nullptr) != 0) std::abort();
  std::vector<uint8_t> bytes(archive.WrittenBytes());
  archive.Rewind(false);
  if (!bytes.empty()) archive.Read(bytes.data(), bytes.size());
  return bytes;
}

int Load(CDataSource& source, const uint8_t* data, size_t size) {
  CMemoryArchive archive(1024);
  if (size > 0) archive.Write(data, size);
  archive.Rewind(false);
  return source.Serialize(archive, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDataSource source;
  if (Load(source, data, size) != 0) {
    int series = -1;
    source.GetSeriesCount(series, 1);
    if (series != 0) std::abort();  // a refused record leaves the source as it was
    return 0;
  }
  const std::vector<uint8_t> first = Stored(source);
  CDataSource again;
  if (Load(again, first.data(), first.size()) != 0) std::abort();
  if (Stored(again) != first) std::abort();
  return 0;
}
