/*
 * Moves integers, floats, doubles, byte runs and strings to or from a little-endian byte stream,
 * with the same Serialize calls for both directions, chosen by Storing. Typed calls end in Write
 * and Read, which work on a buffer between Cursor and Limit. When that runs out, Overflow and
 * Underflow step in: a file archive exchanges the buffer with its device, a memory archive grows
 * its block. Reads that come up short deliver zeros and set Failed, so a loader can test for
 * failure after several fields. A file archive is opened first and closed to flush; a memory
 * archive is rewound between writing and reading.
 */
#include "persist/Archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "base/Errors.h"

namespace {

// Lowest byte first whatever the machine's own order: 0x01020304 with width 4 becomes 04 03 02 01.
void EncodeLittleEndian(uint64_t value, uint8_t* bytes, int width) {
  for (int i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t DecodeLittleEndian(const uint8_t* bytes, int width) {
  uint64_t value = 0;
  // Widening before the shift matters: with width 8 the shift reaches 56, too far for a promoted
  // int.
  for (int i = 0; i < width; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return value;
}

}  // namespace

// ---- CChartArchive --------------------------------------------------------------------------

CChartArchive::CChartArchive(bool storing) : Storing(storing ? 1 : 0) {}

CChartArchive::~CChartArchive() { ReleaseBuffer(); }

void CChartArchive::ReleaseBuffer() {
  delete[] Buffer;
  Buffer = Cursor = Limit = nullptr;
}

// A size not above kMinArchiveCapacity leaves the capacity as it was. Any earlier buffer and its
// contents are dropped.
bool CChartArchive::AllocateBuffer(unsigned size) {
  if (size > kMinArchiveCapacity) CapacityBytes = size;
  ReleaseBuffer();
  Buffer = new (std::nothrow) uint8_t[CapacityBytes]();
  if (Buffer == nullptr) return false;
  Limit = Buffer + CapacityBytes;
  // A loading archive starts with nothing unread, so its first Read goes to the device; a storing
  // one starts with the whole buffer free.
  Cursor = Storing ? Buffer : Limit;
  return true;
}

size_t CChartArchive::Write(const void* source, size_t n) {
  if (source == nullptr || n == 0 || !Storing || Buffer == nullptr) return 0;
  // Overflow may replace the buffer or change its capacity, so the room is measured again below.
  if (n > static_cast<size_t>(Limit - Cursor)) Overflow(n);
  // A block that could fill the whole buffer skips it. The flush above has already sent the
  // earlier bytes, which keeps the stream in order.
  if (n >= CapacityBytes) return DeviceWrite(source, n);
  if (n > static_cast<size_t>(Limit - Cursor)) return 0;  // no room could be made
  std::memcpy(Cursor, source, n);
  Cursor += n;
  return n;
}

size_t CChartArchive::Read(void* destination, size_t n) {
  if (destination == nullptr || n == 0) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  if (Storing || Buffer == nullptr) {
    // The destination is cleared even on refusal, so callers that ignore the count never use
    // uninitialised bytes.
    std::memset(out, 0, n);
    if (!Storing) Failed = true;
    return 0;
  }
  const size_t taken = std::min(n, static_cast<size_t>(Limit - Cursor));
  std::memcpy(out, Cursor, taken);
  Cursor += taken;
  const size_t rest = n - taken;
  if (rest == 0) return taken;

  size_t got = 0;
  // The buffer is drained by now, so a large remainder can go straight to the destination without
  // breaking the order.
  if (rest >= CapacityBytes) {
    got = std::min(rest, DeviceRead(out + taken, rest));
  } else {
    Underflow(rest);
    got = std::min(rest, static_cast<size_t>(Limit - Cursor));
    std::memcpy(out + taken, Cursor, got);
    Cursor += got;
  }
  if (got < rest) {
    std::memset(out + taken + got, 0, rest - got);
    Failed = true;
  }
  return taken + got;
}

void CChartArchive::Overflow(size_t) {
  if (Buffer == nullptr) return;
  const size_t pending = static_cast<size_t>(Cursor - Buffer);
  if (pending > 0) DeviceWrite(Buffer, pending);
  // After a short write (recorded by the device) the unwritten bytes are dropped: keeping them
  // would leave no room for the caller's bytes.
  Cursor = Buffer;
}

void CChartArchive::Underflow(size_t) {
  if (Buffer == nullptr) return;
  const size_t unread = static_cast<size_t>(Limit - Cursor);
  // Source and target can overlap, hence memmove. The unread bytes move to the front and the
  // device fills the space behind them.
  std::memmove(Buffer, Cursor, unread);
  Cursor = Buffer;
  Limit = Buffer + unread;
  const size_t room = CapacityBytes - unread;
  const size_t got = DeviceRead(Limit, room);
  Limit += std::min(got, room);
}

size_t CChartArchive::DeviceRead(void*, size_t) { return 0; }

size_t CChartArchive::DeviceWrite(const void*, size_t) { return 0; }

uint64_t CChartArchive::RemainingBytes() const {
  if (Storing) return 0;
  return static_cast<uint64_t>(Limit - Cursor) + DeviceRemaining();
}

// Checks a stored count before a loader acts on it. With 79 bytes left, 10 records of at least 8
// bytes are refused, since 80 exceeds 79; 9 records pass.
bool CChartArchive::CountFits(int64_t count, uint64_t minRecordBytes, uint64_t ceiling) const {
  if (Failed || count < 0 || static_cast<uint64_t>(count) > ceiling) return false;
  // count <= ceiling keeps the product far from overflow for any record size below 2^40.
  return static_cast<unsigned __int128>(count) * minRecordBytes <= RemainingBytes();
}

bool CChartArchive::ReserveObjects(uint64_t count) {
  // Subtracting from the limit, rather than adding to the total, keeps a huge count from wrapping
  // round. ObjectsLoaded never passes the limit here, so the difference cannot go negative.
  if (count > kMaxLoadObjects - ObjectsLoaded) return false;
  ObjectsLoaded += count;
  return true;
}

void CChartArchive::SerializeInt(int32_t& value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  SerializeInt(bits);
  std::memcpy(&value, &bits, sizeof bits);
}

// The bit pattern travels through the unsigned overload, so the value comes back exactly, without
// numeric conversion.
void CChartArchive::SerializeInt(float& value) {
  static_assert(sizeof(float) == 4);
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  SerializeInt(bits);
  std::memcpy(&value, &bits, sizeof bits);
}

void CChartArchive::SerializeInt(uint32_t& value) {
  uint8_t bytes[4];
  if (Storing) {
    EncodeLittleEndian(value, bytes, 4);
    Write(bytes, 4);
  } else {
    Read(bytes, 4);
    value = static_cast<uint32_t>(DecodeLittleEndian(bytes, 4));
  }
}

void CChartArchive::SerializeDouble(double& value) {
  static_assert(sizeof(double) == 8);
  uint8_t bytes[8];
  uint64_t bits;
  if (Storing) {
    std::memcpy(&bits, &value, sizeof bits);
    EncodeLittleEndian(bits, bytes, 8);
    Write(bytes, 8);
  } else {
    Read(bytes, 8);
    bits = DecodeLittleEndian(bytes, 8);
    std::memcpy(&value, &bits, sizeof bits);
  }
}

size_t CChartArchive::SerializeBytes(void* data, size_t n) {
  if (Storing) {
    if (data == nullptr) return 0;
    Write(data, n);
    return n;
  }
  return Read(data, n);
}

void CChartArchive::SkipBytes(uint64_t n) {
  uint8_t scratch[256];
  // Ends even when the stream runs dry, because n falls by the chunk asked for, not by the bytes
  // received. Skipping 600 takes chunks of 256, 256 and 88.
  while (n > 0) {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(n, sizeof scratch));
    Read(scratch, chunk);
    n -= chunk;
  }
}

// Stores a 32-bit length, then the characters without a terminator. On loading, a null text or
// zero capacity asks for a heap copy: the old text is released with delete[], so it must come from
// new[], and the caller keeps the returned pointer and owns it. Otherwise the text is cut to fit
// the given buffer.
char* CChartArchive::SerializeString(char* text, size_t capacity) {
  if (Storing) {
    const size_t length = text ? std::strlen(text) : 0;
    int32_t stored = static_cast<int32_t>(std::min<size_t>(length, kMaxStoredTextLength));
    SerializeInt(stored);
    if (text != nullptr) Write(text, static_cast<size_t>(stored));
    return text;
  }

  int32_t stored = 0;
  SerializeInt(stored);
  auto emptyText = [text]() -> char* {
    if (text != nullptr) text[0] = '\0';
    return text;
  };
  if (stored <= 0) {
    if (stored < 0) Failed = true;
    return emptyText();
  }
  const uint64_t length = static_cast<uint64_t>(stored);
  // Tested before allocating, so a damaged length cannot demand more memory than the stream has
  // bytes to back it.
  if (length > kMaxStoredTextLength || length > RemainingBytes()) {
    Failed = true;
    return emptyText();
  }

  if (text == nullptr || capacity == 0) {
    char* copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr) {
      SetLastErrorCode(ERR_NO_MEMORY);
      // The characters are still consumed, so the next field is read from its proper place.
      SkipBytes(length);
      return emptyText();
    }
    Read(copy, static_cast<size_t>(length));
    copy[length] = '\0';
    delete[] text;
    return copy;
  }

  // One byte is kept for the terminator. With capacity 8 and a stored length of 12, 7 characters
  // are kept and 5 skipped.
  const size_t kept = static_cast<size_t>(std::min<uint64_t>(length, capacity - 1));
  Read(text, kept);
  text[kept] = '\0';
  SkipBytes(length - kept);
  return text;
}

// Writes the marker when storing; when loading, reads it back and compares. The Failed test
// matters for a zero marker, which the zeros of a failed read would otherwise match.
int CheckSignature(CChartArchive& archive, int32_t marker) {
  int32_t copy = marker;
  archive.SerializeInt(copy);
  if (archive.IsStoring()) return ERR_SUCCESS;
  return (copy == marker && !archive.HasFailed()) ? ERR_SUCCESS : ERR_BAD_SIGNATURE;
}

// ---- CFileArchive ---------------------------------------------------------------------------

CFileArchive::CFileArchive(bool storing) : CChartArchive(storing) {}

CFileArchive::~CFileArchive() { Close(); }

bool CFileArchive::Open(const char* path, unsigned bufferSize) {
  if (path == nullptr) return false;
  if (File != nullptr) Close();
  File = std::fopen(path, Storing ? "wb" : "rb");
  if (File == nullptr) return false;
  FileSize = 0;
  FilePosition = 0;
  WriteFailed = false;
  Failed = false;
  ObjectsLoaded = 0;
  if (Storing) {
    // The archive buffers already; unbuffered stdio makes a short write show up at once.
    std::setvbuf(File, nullptr, _IONBF, 0);
  } else {
    struct stat info;
    // For anything but a regular file the size stays 0, so only bytes already buffered count as
    // remaining.
    if (fstat(fileno(File), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
      FileSize = static_cast<uint64_t>(info.st_size);
  }
  return AllocateBuffer(bufferSize);
}

bool CFileArchive::OpenDescriptor(int fd, unsigned bufferSize) {
  if (!Storing || fd < 0) return false;
  if (File != nullptr) Close();
  // Works on a duplicate, so Close leaves the caller's own descriptor open.
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return false;
  File = fdopen(copy, "wb");
  if (File == nullptr) {
    // When fdopen fails, no stream has taken over the duplicate, so it is closed here.
    close(copy);
    return false;
  }
  FileSize = 0;
  FilePosition = 0;
  WriteFailed = false;
  Failed = false;
  ObjectsLoaded = 0;
  std::setvbuf(File, nullptr, _IONBF, 0);
  return AllocateBuffer(bufferSize);
}

bool CFileArchive::Close() {
  if (File == nullptr) return !WriteFailed;
  bool ok = true;
  if (Storing) {
    // Buffered bytes must reach the device before the stream closes.
    CChartArchive::Overflow(0);
    if (std::fflush(File) != 0) {
      SetLastErrorCode(ERR_FAILED);
      ok = false;
    }
  }
  if (std::fclose(File) != 0) {
    SetLastErrorCode(ERR_FAILED);
    ok = false;
  }
  File = nullptr;
  return ok && !WriteFailed;
}

size_t CFileArchive::DeviceRead(void* destination, size_t count) {
  if (File == nullptr || Storing) return 0;
  const size_t got = std::fread(destination, 1, count, File);
  FilePosition += got;
  return got;
}

size_t CFileArchive::DeviceWrite(const void* source, size_t count) {
  if (File == nullptr || !Storing) return 0;
  const size_t written = std::fwrite(source, 1, count, File);
  if (written < count) {
    SetLastErrorCode(ERR_DISK_FULL);
    // Remembered until the next open, so Close can report a loss that happened during an earlier
    // flush.
    WriteFailed = true;
  }
  return written;
}

uint64_t CFileArchive::DeviceRemaining() const {
  // A file that grows after opening can be read past its recorded size; the test keeps the
  // unsigned difference from wrapping.
  return FileSize > FilePosition ? FileSize - FilePosition : 0;
}

// ---- CMemoryArchive -------------------------------------------------------------------------

CMemoryArchive::CMemoryArchive(unsigned initialSize) : CChartArchive(true) {
  AllocateBuffer(initialSize);
}

// Switches direction and returns to the start. After storing 20 bytes, Rewind(false) sets Limit 20
// bytes in, so reading stops at what was written, not at the capacity. Rewind(true) starts again
// from empty.
void CMemoryArchive::Rewind(bool storing) {
  if (Storing) Written = static_cast<size_t>(Cursor - Buffer);
  Storing = storing ? 1 : 0;
  Failed = false;
  ObjectsLoaded = 0;
  Cursor = Buffer;
  if (Buffer == nullptr) return;
  if (storing) {
    Written = 0;
    Limit = Buffer + CapacityBytes;
  } else {
    Limit = Buffer + Written;
  }
}

size_t CMemoryArchive::WrittenBytes() const {
  return Storing ? static_cast<size_t>(Cursor - Buffer) : Written;
}

// Grows by the current capacity or the need, whichever is larger: from 1024, a need of 100 gives
// 2048 and a need of 3000 gives 4024. On failure the old buffer stays intact and the pending Write
// returns 0.
void CMemoryArchive::Overflow(size_t needed) {
  const uint64_t grown =
      static_cast<uint64_t>(CapacityBytes) + std::max<uint64_t>(needed, CapacityBytes);
  if (grown > UINT_MAX) {
    SetLastErrorCode(ERR_NO_MEMORY);
    return;
  }
  auto* bigger = new (std::nothrow) uint8_t[grown]();
  if (bigger == nullptr) {
    SetLastErrorCode(ERR_NO_MEMORY);
    return;
  }
  const size_t offset = Buffer ? static_cast<size_t>(Cursor - Buffer) : 0;
  if (Buffer != nullptr) std::memcpy(bigger, Buffer, CapacityBytes);
  delete[] Buffer;
  Buffer = bigger;
  CapacityBytes = static_cast<unsigned>(grown);
  // The new block has another address, so Cursor is rebuilt from its offset.
  Cursor = Buffer + offset;
  Limit = Buffer + CapacityBytes;
}

// Nothing stands behind the memory block to refill it, so reading past Limit ends as a short read.
void CMemoryArchive::Underflow(size_t) {}

CMemoryArchive& PropertyClipboard() {
  // Created on the first call and shared by every caller, so rewinding it for storing discards
  // what was stored before.
  static CMemoryArchive clipboard(1024);
  return clipboard;
}
