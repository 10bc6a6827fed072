// Internal to platform/fs: small reads of a host file served from read-only
// mappings of windows of it, a few at a time, so that the address space and
// the file pages counted as the process's own stay bounded whatever the
// file's size. A copy from a mapping that faults (the file was cut shorter
// by a program that ignores our locks, or the disk failed the read) comes
// back as a fault instead of ending the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::fs::detail {

// Copies n bytes from src, a mapped address, to dst. False when reading src
// raised SIGBUS; dst then holds part of the bytes.
bool GuardedCopy(char* dst, const char* src, size_t n);

class MappedWindows {
 public:
  // Each window maps kWindowSize bytes plus kMaxRead, so that every read of
  // up to kMaxRead bytes starting in it is served whole.
  static constexpr uint64_t kWindowSize = uint64_t{8} << 20;
  static constexpr size_t kMaxRead = 4096;
  static constexpr size_t kMaxWindows = 8;
  // With every window in use, a read elsewhere maps a new window (dropping
  // the least recently used) only once per this many reads: reads scattered
  // over a file far larger than the windows go to pread instead of
  // remapping at every read.
  static constexpr uint64_t kReadsPerRemap = 64;

  enum class Outcome { kCopied, kNotMapped, kFault };

  MappedWindows() = default;
  ~MappedWindows() { Clear(); }
  MappedWindows(const MappedWindows&) = delete;
  MappedWindows& operator=(const MappedWindows&) = delete;

  // Copies [offset, offset + n) of the file fd, whose size is file_size,
  // into buf. kNotMapped: read it otherwise. REQUIRES: n <= kMaxRead,
  // offset + n <= file_size.
  Outcome Read(int fd, uint64_t file_size, uint64_t offset, size_t n, char* buf);
  // Unmaps every window (the file's size changes, or the share mode).
  void Clear();

  size_t window_count() const { return windows_.size(); }

 private:
  struct Window {
    uint64_t index = 0;  // start / kWindowSize
    const char* at = nullptr;
    uint64_t len = 0;
    uint64_t used = 0;  // tick of the last read, for dropping the oldest
  };

  Window* Find(uint64_t index, uint64_t end);
  Window* Map(int fd, uint64_t file_size, uint64_t index);

  std::vector<Window> windows_;
  uint64_t tick_ = 0;
  uint64_t last_remap_ = 0;
};

}  // namespace qv::fs::detail
