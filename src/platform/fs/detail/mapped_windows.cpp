#include "platform/fs/detail/mapped_windows.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace qv::fs::detail {
namespace {

// The copy in progress on this thread, where a SIGBUS jumps back to.
thread_local sigjmp_buf* t_copy_jump = nullptr;
struct sigaction previous_bus_action;

// SIGBUS outside a guarded copy is none of ours: it goes where it went
// before, and with no handler before, the fault repeats under the default
// action and ends the process as it would have.
void OnBusError(int sig, siginfo_t* info, void* context) {
  if (sigjmp_buf* jump = t_copy_jump) {
    t_copy_jump = nullptr;
    siglongjmp(*jump, 1);
  }
  if ((previous_bus_action.sa_flags & SA_SIGINFO) != 0 &&
      previous_bus_action.sa_sigaction != nullptr) {
    previous_bus_action.sa_sigaction(sig, info, context);
    return;
  }
  if (previous_bus_action.sa_handler == SIG_DFL || previous_bus_action.sa_handler == SIG_IGN) {
    ::signal(SIGBUS, SIG_DFL);
    return;
  }
  previous_bus_action.sa_handler(sig);
}

// SA_NODEFER: the handler leaves by siglongjmp without restoring a signal
// mask (sigsetjmp's mask save is a system call per copy), so SIGBUS must not
// be blocked while it runs.
bool InstallBusHandler() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGBUS, &action, &previous_bus_action) == 0;
}

}  // namespace

bool GuardedCopy(char* dst, const char* src, size_t n) {
  static const bool kInstalled = InstallBusHandler();
  if (!kInstalled) return false;
  sigjmp_buf jump;
  if (sigsetjmp(jump, 0) != 0) return false;
  t_copy_jump = &jump;
  // The fences keep the compiler from moving the copy out from between the
  // stores a signal handler reads.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(dst, src, n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_copy_jump = nullptr;
  return true;
}

MappedWindows::Outcome MappedWindows::Read(int fd, uint64_t file_size, uint64_t offset, size_t n,
                                           char* buf) {
  ++tick_;
  const uint64_t index = offset / kWindowSize;
  Window* w = Find(index, offset + n);
  if (w == nullptr) w = Map(fd, file_size, index);
  if (w == nullptr) return Outcome::kNotMapped;
  w->used = tick_;
  const uint64_t start = w->index * kWindowSize;
  return GuardedCopy(buf, w->at + (offset - start), n) ? Outcome::kCopied : Outcome::kFault;
}

// A window of index that reaches end; a window of index that ends short of
// it (the file grew since it was mapped) is dropped, to be mapped anew.
MappedWindows::Window* MappedWindows::Find(uint64_t index, uint64_t end) {
  for (size_t i = 0; i < windows_.size(); ++i) {
    Window& w = windows_[i];
    if (w.index != index) continue;
    if (w.index * kWindowSize + w.len >= end) return &w;
    ::munmap(const_cast<char*>(w.at), w.len);
    windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(i));
    last_remap_ = tick_;  // the same window again: not a move elsewhere
    return nullptr;
  }
  return nullptr;
}

MappedWindows::Window* MappedWindows::Map(int fd, uint64_t file_size, uint64_t index) {
  if (windows_.size() >= kMaxWindows) {
    if (tick_ - last_remap_ < kReadsPerRemap) return nullptr;
    auto oldest = std::min_element(windows_.begin(), windows_.end(),
                                   [](const Window& a, const Window& b) { return a.used < b.used; });
    ::munmap(const_cast<char*>(oldest->at), oldest->len);
    windows_.erase(oldest);
  }
  last_remap_ = tick_;
  const uint64_t start = index * kWindowSize;
  const uint64_t len = std::min<uint64_t>(kWindowSize + kMaxRead, file_size - start);
  void* at = ::mmap(nullptr, len, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(start));
  if (at == MAP_FAILED) return nullptr;
  (void)::madvise(at, len, MADV_RANDOM);  // no read-ahead around each record
  windows_.push_back(Window{index, static_cast<const char*>(at), len, tick_});
  return &windows_.back();
}

void MappedWindows::Clear() {
  for (const Window& w : windows_) ::munmap(const_cast<char*>(w.at), w.len);
  windows_.clear();
}

}  // namespace qv::fs::detail
