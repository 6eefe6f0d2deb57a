// Template-file tests: a chart window on an off-screen surface whose program directory is a fresh
// temporary directory with a Templates directory, and helpers to read and patch template bytes.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChartTestSupport.h"
#include "app/SampleData.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "persist/Archive.h"

using Bytes = std::vector<uint8_t>;

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline int32_t IntAt(const Bytes& bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes.at(offset + i)) << (8 * i);
  return static_cast<int32_t>(v);
}

inline void PutInt(Bytes& bytes, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes.at(offset + i) = static_cast<uint8_t>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// Offset of the first 4-byte value equal to value at or after from; npos when there is none.
inline size_t FindInt(const Bytes& bytes, int32_t value, size_t from = 0) {
  for (size_t i = from; i + 4 <= bytes.size(); ++i)
    if (IntAt(bytes, i) == value) return i;
  return std::string::npos;
}

// Header offsets of a template file.
constexpr size_t kOffsetCharacterSize = 4;
constexpr size_t kOffsetRect = 12;
constexpr size_t kOffsetChartCount = 28;
constexpr size_t kOffsetFirstChart = 32;

// No file may grow beyond a number of bytes while the object lives: writes beyond it fail (EFBIG),
// as they would on a full disk.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Saved);
    OldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Saved);
    signal(SIGXFSZ, OldHandler);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit Saved{};
  sighandler_t OldHandler;
};

class TemplateFixture : public ChartWindowFixture {
 protected:
  void SetUp() override {
    ChartWindowFixture::SetUp();
    char pattern[] = "/tmp/velmar-templates-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    Templates = Dir + "/Templates";
    ASSERT_EQ(mkdir(Templates.c_str(), 0755), 0);
    SetProgramDirectory(Dir);
  }
  void TearDown() override {
    ChartWindowFixture::TearDown();
    std::filesystem::remove_all(Dir);
  }

  std::string InTemplates(const std::string& name) const { return Templates + "/" + name; }

  // Loads a file into a fresh state of the window (everything reset first).
  int Load(const std::string& path) {
    Window->Reset(kResetAll);
    Host.ClearRecords();
    return Window->TransferTemplate(0, 1, path.c_str());
  }
  int Save(const std::string& path, int saveAll = 1) {
    return Window->TransferTemplate(1, saveAll, path.c_str());
  }
  // Patched bytes go to a file of their own; its full path is returned.
  std::string WriteTemplate(const std::string& name, const Bytes& bytes) {
    const std::string path = InTemplates(name);
    WriteBytes(path, bytes);
    return path;
  }

  // What every failed load must leave: no chart, no data source, one message to the user that
  // ends with the error's text and, once the file's contents were read, calls the file damaged.
  void ExpectFailedLoad(int result, int code) {
    EXPECT_EQ(result, code);
    EXPECT_EQ(Window->ChartCount(), 0);
    EXPECT_EQ(Window->DataSourceCount(), 0);
    EXPECT_EQ(Window->GetCurrentChart(), nullptr);
    ASSERT_EQ(Host.Messages().size(), 1u);
    const std::string text = Host.Messages()[0].Text;
    const std::string error = GetErrorString(code);
    EXPECT_TRUE(text == error || text.ends_with("\n\n" + error)) << text;
    const bool readable = code != ERR_FILE_NOT_FOUND && code != ERR_NO_TEMPLATE_DIR;
    EXPECT_EQ(text.find(" could not be opened: it is damaged or not a template.\n\n") !=
                  std::string::npos,
              readable)
        << text;
    EXPECT_EQ(Host.Messages()[0].Caption, "Velmar Chart Template Creator");
  }

  std::vector<std::string> TemplateDirectoryListing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Templates))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Dir;
  std::string Templates;
};

// Each parameter is a chart type: its sample chart in a window of its own.
class SampleChartFixture : public TemplateFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    TemplateFixture::SetUp();
    // A surface takes its pixel format once: every window gets a new one.
    Window.reset();
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    Window = BuildSampleChart(GetParam(), Surface.get(), &Host);
    ASSERT_NE(Window, nullptr);
  }
  std::vector<uint8_t> Draw() {
    Send(Paint());
    return Picture();
  }
};
