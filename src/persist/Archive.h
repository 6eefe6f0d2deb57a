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

class CChartArchive {
 public:
  explicit CChartArchive(bool storing);
  virtual ~CChartArchive();
  CChartArchive(const CChartArchive&) = delete;
  CChartArchive& operator=(const CChartArchive&) = delete;

  bool AllocateBuffer(unsigned size);

  bool IsStoring() const { return Storing != 0; }
  void SetPropertiesOnly(int flag) { PropertiesOnly = flag; }
  bool IsPropertiesOnly() const { return PropertiesOnly != 0; }
  void SetSaveAll(int flag) { SaveAll = flag; }
  bool IsSaveAll() const { return SaveAll != 0; }
  void SetVersion(int value) { Version = value; }
  int GetVersion() const { return Version; }

  size_t Write(const void* source, size_t n);
  size_t Read(void* destination, size_t n);

  // Any 4-byte value (int, unsigned, float, packed colour) in little-endian order.
  void SerializeInt(int32_t& value);
  void SerializeInt(uint32_t& value);
  void SerializeInt(float& value);
  void SerializeDouble(double& value);
  // Storing: writes n bytes and returns n. Loading: returns the bytes delivered.
  size_t SerializeBytes(void* data, size_t n);
  // Length-prefixed text, no terminator. See the loading rules in the implementation.
  char* SerializeString(char* text, size_t capacity);

  // Loading ran past the end of the data: no byte from outside was delivered (missing bytes read
  // as zero) and every later marker check fails.
  bool HasFailed() const { return Failed; }
  // Bytes still available to read (buffer plus device); used to check counts before allocating.
  virtual uint64_t RemainingBytes() const;

  unsigned Capacity() const { return CapacityBytes; }

 protected:
  virtual void Overflow(size_t needed);
  virtual void Underflow(size_t needed);
  virtual size_t DeviceRead(void* destination, size_t count);
  virtual size_t DeviceWrite(const void* source, size_t count);
  virtual uint64_t DeviceRemaining() const { return 0; }

  int Storing;
  int PropertiesOnly = 0;
  int SaveAll = 0;
  int Version = 1;
  unsigned CapacityBytes = kMinArchiveCapacity;
  uint8_t* Cursor = nullptr;
  uint8_t* Buffer = nullptr;
  uint8_t* Limit = nullptr;
  bool Failed = false;

  friend int CheckSignature(CChartArchive& archive, int32_t marker);
};

// Transfers a marker; on load a different value (or a failed archive) gives 19.
int CheckSignature(CChartArchive& archive, int32_t marker);

class CFileArchive : public CChartArchive {
 public:
  explicit CFileArchive(bool storing);
  ~CFileArchive() override;  // flushes and closes; failures set last error 1
  bool Open(const char* path, unsigned bufferSize);
  // Flushes and closes now; false (and last error 1) when either fails.
  bool Close();
  uint64_t RemainingBytes() const override;

 protected:
  size_t DeviceRead(void* destination, size_t count) override;
  size_t DeviceWrite(const void* source, size_t count) override;
  uint64_t DeviceRemaining() const override;

 private:
  FILE* File = nullptr;
  uint64_t FileSize = 0;
};

class CMemoryArchive : public CChartArchive {
 public:
  explicit CMemoryArchive(unsigned initialSize);
  void Rewind(bool storing);
  // Bytes written since the last Rewind(true) (the end of valid data for reading).
  size_t WrittenBytes() const { return Written; }
  uint64_t RemainingBytes() const override;

 protected:
  void Overflow(size_t needed) override;
  void Underflow(size_t needed) override;

 private:
  size_t Written = 0;
};

// The one memory archive used by Copy/Paste of properties (1024-byte buffer), created on first use.
CMemoryArchive& PropertyClipboard();
