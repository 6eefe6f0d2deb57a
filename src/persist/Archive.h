// The binary stream every persistent object reads and writes itself through. The same Serialize
// routine stores or loads, depending on the archive's direction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int32_t kMarkerTemplate = 1234567001;
constexpr int32_t kMarkerChart = 1234567002;
constexpr int32_t kMarkerElement = 1234567003;
constexpr int32_t kMarkerGroup = 1234567004;
constexpr int32_t kMarkerObjectEnd = 1234567005;
constexpr int32_t kMarkerDataSource = 1234567006;
constexpr int32_t kMarkerDataSourceEnd = 1234567007;

constexpr unsigned kMinArchiveCapacity = 128;

// The load budget. Every count read from a stream is checked before anything is created or
// allocated for it: the items it announces must fit into the bytes still unread at their smallest
// possible record, and the objects one load creates stay under a ceiling. A load thus costs at
// most a small constant times the size of its file.
constexpr uint64_t kMaxLoadObjects = 1000000;
// Longest text a stream may hold (characters); a longer length marks the stream damaged.
constexpr uint32_t kMaxStoredTextLength = 1u << 20;

class CChartArchive {
 public:
  explicit CChartArchive(bool storing);
  virtual ~CChartArchive();
  CChartArchive(const CChartArchive&) = delete;
  CChartArchive& operator=(const CChartArchive&) = delete;

  // Capacity becomes size when size is above 128; a new empty buffer replaces the old one.
  bool AllocateBuffer(unsigned size);

  bool IsStoring() const { return Storing != 0; }
  void SetPropertiesOnly(int flag) { PropertiesOnly = flag; }
  bool IsPropertiesOnly() const { return PropertiesOnly != 0; }
  void SetSaveAll(int flag) { SaveAll = flag; }
  bool IsSaveAll() const { return SaveAll != 0; }
  void SetVersion(int value) { Version = value; }
  int GetVersion() const { return Version; }

  // Both return 0 at once for n == 0 or a null pointer, and when called against the archive's
  // direction (Write while loading, Read while storing).
  size_t Write(const void* source, size_t n);
  // Bytes missing at the end of the data are delivered as zero and mark the archive failed.
  size_t Read(void* destination, size_t n);

  // Any 4-byte value (int, unsigned, float, packed colour) in little-endian order.
  void SerializeInt(int32_t& value);
  void SerializeInt(uint32_t& value);
  void SerializeInt(float& value);
  void SerializeDouble(double& value);
  // Storing: writes n bytes and returns n. Loading: returns the bytes delivered.
  size_t SerializeBytes(void* data, size_t n);
  // Length-prefixed text (4-byte length L, then L characters, no terminator).
  // Storing: writes text (null counts as empty) and returns it.
  // Loading:
  //  - into a buffer (text not null, capacity > 0): keeps the first capacity - 1 characters,
  //    skips the rest of the stored text, returns text;
  //  - text null: returns a new string of L + 1 characters (delete[] by the caller), or null for
  //    L == 0 or a failed allocation;
  //  - capacity 0 and text not null: text is a heap string from new[] owned by the caller; a
  //    non-empty stored text replaces it (the old one is deleted) and the new string is returned.
  // A length beyond the remaining bytes or kMaxStoredTextLength reads nothing more, marks the
  // archive failed and gives "" (or null when text is null). Storing writes at most
  // kMaxStoredTextLength characters.
  char* SerializeString(char* text, size_t capacity);

  // Loading ran past the end of the data: no byte from outside was delivered and every later
  // marker check fails.
  bool HasFailed() const { return Failed; }
  // Bytes still available to read (buffer plus device); 0 while storing. Callers check counts
  // and lengths read from the stream against it before allocating anything.
  virtual uint64_t RemainingBytes() const;
  // Whether count items of at least minRecordBytes each can still follow in the stream, and count
  // is at most ceiling. False for a negative count or a failed archive.
  bool CountFits(int64_t count, uint64_t minRecordBytes, uint64_t ceiling = kMaxLoadObjects) const;
  // Takes count objects out of the budget of this load (kMaxLoadObjects in all); false, with
  // nothing taken, when they would exceed it.
  bool ReserveObjects(uint64_t count);

  unsigned Capacity() const { return CapacityBytes; }

 protected:
  virtual void Overflow(size_t needed);
  virtual void Underflow(size_t needed);
  virtual size_t DeviceRead(void* destination, size_t count);
  virtual size_t DeviceWrite(const void* source, size_t count);
  virtual uint64_t DeviceRemaining() const { return 0; }

  void ReleaseBuffer();

  int Storing;
  int PropertiesOnly = 0;
  int SaveAll = 0;
  int Version = 1;
  unsigned CapacityBytes = kMinArchiveCapacity;
  uint8_t* Cursor = nullptr;
  uint8_t* Buffer = nullptr;
  uint8_t* Limit = nullptr;
  bool Failed = false;
  uint64_t ObjectsLoaded = 0;

 private:
  void SkipBytes(uint64_t n);
};

// Transfers a marker; on load a different value (or a failed archive) gives 19.
int CheckSignature(CChartArchive& archive, int32_t marker);

class CFileArchive : public CChartArchive {
 public:
  explicit CFileArchive(bool storing);
  ~CFileArchive() override;  // Close()
  bool Open(const char* path, unsigned bufferSize);
  // Storing into an open file (e.g. a CFileReplacement's temporary file); the archive writes
  // through its own duplicate of fd, which Close() closes.
  bool OpenDescriptor(int fd, unsigned bufferSize);
  // Storing: flushes the buffer; then flushes and closes the file. A failed flush or close sets
  // last error 1. False when the file could not be written completely (short writes included).
  bool Close();
  bool IsOpen() const { return File != nullptr; }

 protected:
  size_t DeviceRead(void* destination, size_t count) override;
  size_t DeviceWrite(const void* source, size_t count) override;
  uint64_t DeviceRemaining() const override;

 private:
  FILE* File = nullptr;
  uint64_t FileSize = 0;
  uint64_t FilePosition = 0;
  bool WriteFailed = false;
};

class CMemoryArchive : public CChartArchive {
 public:
  explicit CMemoryArchive(unsigned initialSize);
  // Sets the direction and puts the cursor at the buffer start. Loading reads back exactly the
  // bytes written since the last Rewind(true).
  void Rewind(bool storing);
  size_t WrittenBytes() const;

 protected:
  void Overflow(size_t needed) override;
  void Underflow(size_t needed) override;

 private:
  size_t Written = 0;
};

// The one memory archive used by Copy/Paste of properties (1024-byte buffer), created on first use.
CMemoryArchive& PropertyClipboard();
