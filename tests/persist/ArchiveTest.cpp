/*
 * Pins down the stored byte format of the file and memory archives, and what they do when the
 * input or the disk runs out. The same serialize calls work in both directions: a test writes
 * fields, then opens a reading archive or calls Rewind(false) and repeats the calls in the same
 * order, since the stream carries no field names to go by. A read past the end yields zeros and
 * marks the archive as failed, so tests look at HasFailed or CheckSignature afterwards. File tests
 * also compare the raw bytes on disk, in a directory that the fixture makes for each test.
 */
#include "persist/Archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "support/PeakMemory.h"

namespace {

namespace fs = std::filesystem;

class ArchiveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name separates tests and the process id separates parallel runs of the binary, so
    // no two of them write or delete each other's files.
    Dir = fs::temp_directory_path() /
          ("velmar_archive_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::create_directories(Dir);
    // The last error code is global state. Without the reset, a code left by an earlier test would
    // break the checks for ERR_SUCCESS.
    SetLastErrorCode(ERR_SUCCESS);
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string PathOf(const char* name) const { return (Dir / name).string(); }

  // A file that cannot be opened gives an empty vector, so it shows up as a mismatch with the
  // expected bytes.
  static std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The stream closes on return, so the bytes are in the file before a test opens it for reading.
  static void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path Dir;
};

// Steps of 7 wrap modulo 256 and, 7 being odd, repeat only after 256 bytes, so lost or shifted
// bytes change the comparison. Seed 1 gives 1, 8, 15 and so on.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// Builds expected bytes by shifting, independent of the archive and of the host's byte order: 77
// becomes 4D 00 00 00.
void AppendLE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

TEST_F(ArchiveFileTest, PrimitivesAreLittleEndianFieldByField) {
  const std::string path = PathOf("prims.bin");
  {
    CFileArchive ar(true);
    ASSERT_TRUE(ar.Open(path.c_str(), 128));
    int32_t i = 0x01020304;
    float f = 1.0f;
    double d = -2.5;
    ar.SerializeInt(i);
    ar.SerializeInt(f);
    ar.SerializeDouble(d);
    // The same call writes the marker here and compares it when reading below; 0 means success in
    // both directions.
    EXPECT_EQ(CheckSignature(ar, kMarkerTemplate), 0);
  }
  const std::vector<uint8_t> expected = {0x04, 0x03, 0x02, 0x01,                          // int
                                         0x00, 0x00, 0x80, 0x3F,                          // 1.0f
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0,  // -2.5
                                         0x59, 0xFF, 0x95, 0x49};                         // marker
  // The writer's scope must have ended by now: 20 bytes fit in the 128-byte buffer and reach the
  // file only when the archive is destroyed.
  EXPECT_EQ(ReadAll(path), expected);
  EXPECT_EQ(GetLastErrorCode(), ERR_SUCCESS);

  CFileArchive in(false);
  ASSERT_TRUE(in.Open(path.c_str(), 128));
  int32_t i = 0;
  float f = 0;
  double d = 0;
  in.SerializeInt(i);
  in.SerializeInt(f);
  in.SerializeDouble(d);
  EXPECT_EQ(i, 0x01020304);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(d, -2.5);
  EXPECT_EQ(CheckSignature(in, kMarkerTemplate), 0);
  EXPECT_FALSE(in.HasFailed());
}

// 100 buffered bytes, then a 36-byte block (needs a flush first) and a 200-byte block (bypasses the
// buffer): the file must hold exactly the bytes in order, and read back the same way.
TEST_F(ArchiveFileTest, BufferedAndDirectBlocksKeepTheByteOrder) {
  const std::vector<uint8_t> head = Pattern(100, 1);
  const std::vector<uint8_t> mid = Pattern(36, 50);
  const std::vector<uint8_t> big = Pattern(200, 99);
  std::vector<uint8_t> expected = head;
  expected.insert(expected.end(), mid.begin(), mid.end());
  expected.insert(expected.end(), big.begin(), big.end());
  AppendLE32(expected, 77);

  // With 128, 100 + 36 = 136 bytes overflow the buffer and 200 exceeds it alone. With 1000, the
  // whole 340 bytes fit. Zero must be accepted as well and give the same file.
  for (unsigned bufferSize : {0u, 128u, 1000u}) {
    SCOPED_TRACE(bufferSize);
    const std::string path = PathOf("blocks.bin");
    {
      CFileArchive ar(true);
      ASSERT_TRUE(ar.Open(path.c_str(), bufferSize));
      // The head goes out as 25 separate integers, to fill the buffer through the small-field
      // path; below it is read back as one block. Copying bytes into an int keeps their order on a
      // little-endian host.
      for (size_t i = 0; i < head.size(); i += 4) {
        int32_t v;
        std::memcpy(&v, &head[i], 4);
        ar.SerializeInt(v);
      }
      // SerializeBytes takes a writable pointer because the same call fills the block when
      // reading, so the const patterns are copied first.
      std::vector<uint8_t> m = mid, b = big;
      EXPECT_EQ(ar.SerializeBytes(m.data(), m.size()), 36u);
      EXPECT_EQ(ar.SerializeBytes(b.data(), b.size()), 200u);
      int32_t tail = 77;
      ar.SerializeInt(tail);
      // Closing explicitly lets the test see the result; a failure in the destructor could not be
      // returned.
      EXPECT_TRUE(ar.Close());
    }
    EXPECT_EQ(ReadAll(path), expected);

    CFileArchive in(false);
    ASSERT_TRUE(in.Open(path.c_str(), bufferSize));
    std::vector<uint8_t> h(100), m(36), b(200);
    EXPECT_EQ(in.SerializeBytes(h.data(), h.size()), 100u);
    EXPECT_EQ(in.SerializeBytes(m.data(), m.size()), 36u);
    EXPECT_EQ(in.SerializeBytes(b.data(), b.size()), 200u);
    int32_t tail = 0;
    in.SerializeInt(tail);
    EXPECT_EQ(h, head);
    EXPECT_EQ(m, mid);
    EXPECT_EQ(b, big);
    EXPECT_EQ(tail, 77);
    EXPECT_EQ(in.RemainingBytes(), 0u);
    EXPECT_FALSE(in.HasFailed());
  }
}

TEST(MemoryArchiveTest, GrowsByAtLeastDoublingAndReadsEverythingBack) {
  CMemoryArchive ar(1024);
  EXPECT_EQ(ar.Capacity(), 1024u);
  std::vector<unsigned> capacities;
  for (int32_t i = 0; i < 750; ++i) {  // 3000 bytes in 4-byte fields
    int32_t v = i * 3 + 1;
    ar.SerializeInt(v);
    // Records a capacity only when it changes, so the list holds one entry for each growth step.
    if (capacities.empty() || capacities.back() != ar.Capacity()) capacities.push_back(ar.Capacity());
  }
  // 256 integers fill 1024 bytes, so the 257th grows the buffer to 2048 and the 513th to 4096,
  // which holds the remaining ones up to 3000 bytes.
  EXPECT_EQ(capacities, (std::vector<unsigned>{1024, 2048, 4096}));
  EXPECT_EQ(ar.WrittenBytes(), 3000u);

  // Rewind(false) goes back to the start for reading, and Rewind(true) starts a new write. What
  // was written becomes the limit for reading.
  ar.Rewind(false);
  EXPECT_EQ(ar.RemainingBytes(), 3000u);
  for (int32_t i = 0; i < 750; ++i) {
    int32_t v = 0;
    ar.SerializeInt(v);
    ASSERT_EQ(v, i * 3 + 1) << i;
  }
  EXPECT_FALSE(ar.HasFailed());

  // The grown capacity stays for the next transfer; one big block grows by its own size.
  CMemoryArchive block(1024);
  std::vector<uint8_t> bytes = Pattern(3000, 5);
  EXPECT_EQ(block.SerializeBytes(bytes.data(), bytes.size()), 3000u);
  // Doubling to 2048 would be too small for 3000 bytes, so the block's size is added instead: 1024
  // + 3000 = 4024.
  EXPECT_EQ(block.Capacity(), 4024u);
  block.Rewind(false);
  std::vector<uint8_t> back(3000);
  EXPECT_EQ(block.SerializeBytes(back.data(), back.size()), 3000u);
  EXPECT_EQ(back, bytes);
}

// Reading stops at the bytes written since the last Rewind(true), even though older bytes of an
// earlier, longer transfer are still in the buffer.
TEST(MemoryArchiveTest, ReadingIsLimitedToTheLastWrite) {
  CMemoryArchive ar(1024);
  for (int32_t i = 0; i < 10; ++i) ar.SerializeInt(i);
  // The first transfer left 40 bytes; the second overwrites only the first 8 of them.
  ar.Rewind(true);
  int32_t a = 11, b = 22;
  ar.SerializeInt(a);
  ar.SerializeInt(b);
  ar.Rewind(false);
  EXPECT_EQ(ar.RemainingBytes(), 8u);
  int32_t x = -1, y = -1, z = -1;
  ar.SerializeInt(x);
  ar.SerializeInt(y);
  EXPECT_FALSE(ar.HasFailed());
  // The stale integer at offset 8 is 2. Getting 0 instead, and not the initial -1, shows that the
  // limit was respected and the target was cleared.
  ar.SerializeInt(z);
  EXPECT_EQ(x, 11);
  EXPECT_EQ(y, 22);
  EXPECT_EQ(z, 0);
  EXPECT_TRUE(ar.HasFailed());
  EXPECT_EQ(CheckSignature(ar, 0), ERR_BAD_SIGNATURE);  // even a matching value fails now

  ar.Rewind(false);  // a fresh read clears the failure
  EXPECT_FALSE(ar.HasFailed());
  ar.SerializeInt(x);
  EXPECT_EQ(x, 11);
}

TEST(MemoryArchiveTest, PropertyClipboardIsOneSharedArchive) {
  CMemoryArchive& clip = PropertyClipboard();
  EXPECT_EQ(&clip, &PropertyClipboard());
  // Not an exact size, because the shared archive keeps any capacity it gained from earlier use in
  // this process.
  EXPECT_GE(clip.Capacity(), 1024u);
  clip.Rewind(true);
  clip.SetPropertiesOnly(1);
  int32_t v = 5;
  clip.SerializeInt(v);
  clip.Rewind(false);
  v = 0;
  clip.SerializeInt(v);
  EXPECT_EQ(v, 5);
  // The archive outlives the test, so the flag has to be put back or later users in the process
  // would inherit it.
  clip.SetPropertiesOnly(0);
}

TEST(ArchiveStringTest, LongTextIsCutToTheCapacityAndTheNextFieldStillLinesUp) {
  CMemoryArchive ar(1024);
  std::string text(300, 'x');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  std::vector<char> source(text.begin(), text.end());
  source.push_back('\0');
  ar.SerializeString(source.data(), source.size());
  int32_t after = 4242;
  ar.SerializeInt(after);
  // The length prefix takes 4 bytes and the terminating null is not stored, hence 300 and not 301
  // for the text.
  EXPECT_EQ(ar.WrittenBytes(), 4u + 300u + 4u);

  ar.Rewind(false);
  char buffer[256];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(ar.SerializeString(buffer, sizeof buffer), buffer);
  // 255 characters and the terminator fill the buffer. The other 45 characters must still be
  // consumed, or the next integer would be read from the middle of the text.
  EXPECT_EQ(std::string(buffer), text.substr(0, 255));
  int32_t next = 0;
  ar.SerializeInt(next);
  EXPECT_EQ(next, 4242);
  EXPECT_FALSE(ar.HasFailed());
}

TEST(ArchiveStringTest, EmptyNullAndHeapStrings) {
  CMemoryArchive ar(1024);
  char empty[] = "";
  ar.SerializeString(empty, sizeof empty);
  ar.SerializeString(nullptr, 0);
  char hello[] = "hello";
  ar.SerializeString(hello, sizeof hello);
  ar.SerializeString(hello, sizeof hello);
  ar.SerializeString(hello, sizeof hello);
  // Empty and null text are both stored as a bare zero length of 4 bytes; each "hello" takes 4 +
  // 5. The three copies feed the three ways of reading below.
  EXPECT_EQ(ar.WrittenBytes(), 4u + 4u + 3 * 9u);

  ar.Rewind(false);
  char buffer[16] = "garbage";
  EXPECT_EQ(ar.SerializeString(buffer, sizeof buffer), buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(ar.SerializeString(nullptr, 0), nullptr);  // empty text, no buffer: no string

  // With no buffer to fill, the archive allocates the text and the caller owns it, to be released
  // with delete[].
  char* fresh = ar.SerializeString(nullptr, 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_STREQ(fresh, "hello");

  // Capacity 0 with a heap string: the whole text is kept, in a replacement allocation.
  char* heap = new char[2]{'a', '\0'};
  // The old allocation passes to the archive, so only the returned pointer is deleted below;
  // deleting heap as well would free it twice.
  char* replaced = ar.SerializeString(heap, 0);
  ASSERT_NE(replaced, nullptr);
  EXPECT_STREQ(replaced, "hello");
  delete[] replaced;
  delete[] fresh;

  char tiny[3];
  // Room for two characters and the terminator. The rest of "hello" is skipped without failing the
  // archive.
  ar.SerializeString(tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "he");
  EXPECT_FALSE(ar.HasFailed());
}

// A length larger than what is left reads nothing more and fails the archive without allocating.
TEST(ArchiveStringTest, ImpossibleLengthFailsWithoutReading) {
  // Only 4 bytes follow the length, so 9 is too long by 5, INT32_MAX is the extreme, and -5 must
  // not pass as a small number.
  for (int32_t length : {INT32_MAX, 9, -5}) {
    SCOPED_TRACE(length);
    CMemoryArchive ar(1024);
    ar.SerializeInt(length);
    int32_t filler = 0x41414141;
    ar.SerializeInt(filler);  // 4 bytes remain after the length
    ar.Rewind(false);
    EXPECT_EQ(ar.SerializeString(nullptr, 0), nullptr);
    EXPECT_TRUE(ar.HasFailed());
    EXPECT_EQ(ar.RemainingBytes(), 4u);

    // Rewinding clears the failure, so the same bad length can be tried with a caller's buffer.
    // That buffer must end up empty, not with its old text.
    ar.Rewind(false);
    char buffer[32] = "old";
    EXPECT_EQ(ar.SerializeString(buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(CheckSignature(ar, kMarkerObjectEnd), ERR_BAD_SIGNATURE);
  }
}

// A sparse file counts by its size: a text length that the file could hold but that no real text
// has is refused before anything is read or allocated, whatever the buffer it goes to.
TEST_F(ArchiveFileTest, TextLengthsBeyondTheCeilingFailAtOnceInASparseFile) {
  const std::string path = PathOf("sparse.kpx");
  {
    std::vector<uint8_t> head;
    // 900000000 is below the 1073741820 bytes that follow it once the file is extended to 1 GiB,
    // so a check against the remaining size alone would let it through.
    AppendLE32(head, 900000000u);
    WriteAll(path, head);
    fs::resize_file(path, uint64_t{1} << 30);
  }
  for (bool intoBuffer : {false, true}) {
    SCOPED_TRACE(intoBuffer);
    CFileArchive archive(false);
    ASSERT_TRUE(archive.Open(path.c_str(), kMinArchiveCapacity));
    // Measuring starts after Open, which keeps the archive's own buffer out of the figure.
    PeakMemoryGrowth memory;
    char buffer[64] = "old";
    char* text = archive.SerializeString(intoBuffer ? buffer : nullptr, intoBuffer ? sizeof buffer : 0);
    EXPECT_TRUE(archive.HasFailed());
    EXPECT_EQ(text, intoBuffer ? buffer : nullptr);
    if (intoBuffer) EXPECT_STREQ(buffer, "");
    // Nothing past the length was read.
    EXPECT_EQ(archive.RemainingBytes(), (uint64_t{1} << 30) - 4);
    if (memory.Available()) EXPECT_LT(memory.Bytes(), kCraftedFileMemoryLimit);
  }
  // The longest text a stream may hold still comes back.
  CMemoryArchive ar(1024);
  std::string longest(kMaxStoredTextLength, 'x');
  // Capacity 0 sends the whole null-terminated text, at exactly the permitted length, to show that
  // the ceiling itself is allowed.
  ar.SerializeString(longest.data(), 0);
  ar.Rewind(false);
  char* back = ar.SerializeString(nullptr, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::strlen(back), kMaxStoredTextLength);
  delete[] back;
}

TEST(ArchiveBudgetTest, CountsMustFitTheRestAtTheirSmallestRecordAndStayUnderTheCeiling) {
  CMemoryArchive ar(1024);
  const std::vector<uint8_t> rest(1000, 0);
  ar.Write(rest.data(), rest.size());
  ar.Rewind(false);
  EXPECT_TRUE(ar.CountFits(0, 100));
  // 10 records of 100 bytes use up the 1000 exactly; 11 would need 1100.
  EXPECT_TRUE(ar.CountFits(10, 100));
  EXPECT_FALSE(ar.CountFits(11, 100));
  EXPECT_FALSE(ar.CountFits(-1, 1));
  EXPECT_FALSE(ar.CountFits(INT32_MAX, 0));  // above the ceiling even when records take nothing
  // The third argument lowers the ceiling, so 20 exceeds 10 although records of size 0 need no
  // bytes.
  EXPECT_FALSE(ar.CountFits(20, 0, 10));

  // Reservations add up over one load: the first two reach the limit exactly, and a single further
  // object is refused.
  EXPECT_TRUE(ar.ReserveObjects(kMaxLoadObjects - 1));
  EXPECT_TRUE(ar.ReserveObjects(1));
  EXPECT_FALSE(ar.ReserveObjects(1));
  ar.Rewind(false);  // a new load has the whole budget again
  EXPECT_TRUE(ar.ReserveObjects(kMaxLoadObjects));
}

TEST_F(ArchiveFileTest, TruncatedFileReadsZerosFailsAndStaysBounded) {
  const std::string path = PathOf("short.bin");
  std::vector<uint8_t> bytes;
  AppendLE32(bytes, kMarkerGroup);
  AppendLE32(bytes, 0x7FFFFFF0);  // a count or a length that the file cannot hold
  bytes.push_back(0xAB);
  WriteAll(path, bytes);

  CFileArchive in(false);
  ASSERT_TRUE(in.Open(path.c_str(), 128));
  EXPECT_EQ(in.RemainingBytes(), 9u);
  EXPECT_EQ(CheckSignature(in, kMarkerGroup), 0);
  int32_t count = 0;
  in.SerializeInt(count);
  // The count itself reads without failure; it is for the caller to compare it with what is left.
  // Widening to 64 bits first keeps the multiplication from overflowing.
  EXPECT_GT(static_cast<uint64_t>(count) * 4, in.RemainingBytes());
  EXPECT_FALSE(in.HasFailed());

  int32_t partial = -1;
  in.SerializeInt(partial);
  // Little-endian order puts the single byte in the lowest place, so the result is 171.
  EXPECT_EQ(partial, 0xAB);  // the byte that was there, the missing three as zero
  EXPECT_TRUE(in.HasFailed());
  std::vector<uint8_t> block(500, 0xEE);
  EXPECT_EQ(in.SerializeBytes(block.data(), block.size()), 0u);
  // The block is cleared even though nothing was read, so callers never see the old 0xEE bytes.
  EXPECT_EQ(block, std::vector<uint8_t>(500, 0));
  EXPECT_EQ(CheckSignature(in, kMarkerObjectEnd), ERR_BAD_SIGNATURE);

  // A string length beyond the end of the file.
  CFileArchive str(false);
  ASSERT_TRUE(str.Open(path.c_str(), 128));
  int32_t skip = 0;
  // Skips the marker so that 0x7FFFFFF0 is taken as a text length with one byte left.
  str.SerializeInt(skip);
  EXPECT_EQ(str.SerializeString(nullptr, 0), nullptr);
  EXPECT_TRUE(str.HasFailed());
}

TEST_F(ArchiveFileTest, OpenFailures) {
  CFileArchive a(false);
  EXPECT_FALSE(a.Open(nullptr, 128));
  EXPECT_FALSE(a.Open(PathOf("missing.bin").c_str(), 128));
  CFileArchive b(true);
  EXPECT_FALSE(b.Open(PathOf("no/such/dir/x.bin").c_str(), 128));
  // A failed Open is reported by its return value alone and leaves the last error code as it was.
  EXPECT_EQ(GetLastErrorCode(), ERR_SUCCESS);
}

TEST_F(ArchiveFileTest, ShortWriteReportsDiskFullAndTheTransferGoesOn) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  CFileArchive ar(true);
  // The device opens normally but refuses writes for lack of space, so errors first appear when
  // the buffer is flushed.
  ASSERT_TRUE(ar.Open("/dev/full", 128));
  for (int32_t i = 0; i < 100; ++i) ar.SerializeInt(i);  // flushes on the way
  std::vector<uint8_t> big = Pattern(300, 3);
  // While writing, the full count comes back even after a failure. Callers learn of it from the
  // last error code and from Close.
  EXPECT_EQ(ar.SerializeBytes(big.data(), big.size()), 300u);
  EXPECT_EQ(CheckSignature(ar, kMarkerObjectEnd), 0);
  EXPECT_EQ(GetLastErrorCode(), ERR_DISK_FULL);
  EXPECT_FALSE(ar.Close());
  EXPECT_EQ(GetLastErrorCode(), ERR_DISK_FULL);
}

TEST_F(ArchiveFileTest, FullBufferAtCloseIsFlushed) {
  const std::string path = PathOf("flush.bin");
  {
    CFileArchive ar(true);
    ASSERT_TRUE(ar.Open(path.c_str(), 128));
    // 32 integers of 4 bytes fill the 128 bytes exactly and no further write forces them out.
    // Close is not called, so the destructor has to write them.
    for (int32_t i = 0; i < 32; ++i) ar.SerializeInt(i);  // exactly one buffer, never flushed
  }
  std::vector<uint8_t> expected;
  for (int32_t i = 0; i < 32; ++i) AppendLE32(expected, static_cast<uint32_t>(i));
  EXPECT_EQ(ReadAll(path), expected);
  EXPECT_EQ(GetLastErrorCode(), ERR_SUCCESS);
}

}  // namespace
