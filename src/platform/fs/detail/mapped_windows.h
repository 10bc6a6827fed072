// Internal to platform/fs: small reads of a host file served from read-only
// mappings of windows of it, a few at a time, so that the address space and
// the file pages counted as the process's own stay bounded whatever the
// file's size. A copy from a mapping that faults (the file was cut shorter
// by a program that ignores our locks, or the disk failed the read) comes
// back as a fault instead of ending the process.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::fs::detail {

// Copies n bytes from src, an address in a window, to dst. False when a
// page of src could not be read (SIGBUS); dst then holds zeros for it.
bool GuardedCopy(char* dst, const char* src, size_t n);

class MappedWindows {
 public:
  // Each window maps kWindowSize bytes plus kMaxRead, so that every read of
  // up to kMaxRead bytes starting in it is served whole.
  static constexpr uint64_t kWindowSize = uint64_t{8} << 20;
  static constexpr size_t kMaxRead = 4096;
  // Window i of the file goes to slot i % kMaxWindows: a file of up to
  // kMaxWindows windows stays mapped whole, and finding a read's window is
  // one comparison.
  static constexpr size_t kMaxWindows = 8;
  // A read whose slot holds another window maps its own in its place only
  // once per this many reads: reads scattered over a file far larger than
  // the windows go to pread instead of remapping at every read.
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

 private:
  struct Window {
    uint64_t index = 0;        // start / kWindowSize
    const char* at = nullptr;  // null: the slot is free
    uint64_t len = 0;
  };

  // The window of index reaching end, mapping it when needed and allowed;
  // null when the read goes to pread.
  const Window* Find(int fd, uint64_t file_size, uint64_t index, uint64_t end);
  static void Unmap(Window& w);

  std::array<Window, kMaxWindows> slots_{};
  uint64_t reads_ = 0;
  uint64_t last_remap_ = 0;
};

}  // namespace qv::fs::detail
