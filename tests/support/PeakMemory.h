// How much resident memory a piece of work took at its peak: the process's peak resident size
// (VmHWM, reset through /proc/self/clear_refs) above its resident size at the start. Where the
// peak cannot be reset, Available() is false and tests skip the measurement.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

class PeakMemoryGrowth {
 public:
  PeakMemoryGrowth() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    Ok = clear.good();
    Start = StatusKilobytes("VmRSS:");
  }
  bool Available() const { return Ok && Start > 0; }
  uint64_t Bytes() const {
    const uint64_t peak = StatusKilobytes("VmHWM:");
    return peak > Start ? (peak - Start) * 1024 : 0;
  }

 private:
  static uint64_t StatusKilobytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.compare(0, key.size(), key) != 0) continue;
      std::istringstream fields(line.substr(key.size()));
      uint64_t kilobytes = 0;
      fields >> kilobytes;
      return kilobytes;
    }
    return 0;
  }

  bool Ok = false;
  uint64_t Start = 0;
};

// The most a crafted file may cost above the program's size before it is refused.
constexpr uint64_t kCraftedFileMemoryLimit = 64ull << 20;
