#include "platform/fs/detail/mapped_windows.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace qv::fs::detail {
namespace {

// The source range of the copy in progress on this thread, and whether a
// page of it faulted.
thread_local const char* t_copy_begin = nullptr;
thread_local const char* t_copy_end = nullptr;
thread_local bool t_copy_faulted = false;

struct sigaction previous_bus_action;
uintptr_t page_size = 4096;

// A fault inside the copy in progress: a page of zeros goes where the file's
// page was and the copy runs on to its end, to be reported by GuardedCopy.
// This costs the copies nothing (no jump buffer per copy). Any other SIGBUS
// goes where it went before; with no handler before, the fault repeats
// under the default action and ends the process as it would have.
void OnBusError(int sig, siginfo_t* info, void* context) {
  const char* at = static_cast<const char*>(info->si_addr);
  if (at >= t_copy_begin && at < t_copy_end) {
    void* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(at) & ~(page_size - 1));
    if (::mmap(page, page_size, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) !=
        MAP_FAILED) {
      t_copy_faulted = true;
      return;
    }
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

bool InstallBusHandler() {
  page_size = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGBUS, &action, &previous_bus_action) == 0;
}

// Nothing is mapped before the handler is in place.
bool BusHandlerInstalled() {
  static const bool kInstalled = InstallBusHandler();
  return kInstalled;
}

}  // namespace

bool GuardedCopy(char* dst, const char* src, size_t n) {
  t_copy_begin = src;
  t_copy_end = src + n;
  t_copy_faulted = false;
  // The fences keep the compiler from moving the copy out from between the
  // stores the signal handler reads.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(dst, src, n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_copy_begin = nullptr;
  t_copy_end = nullptr;
  return !t_copy_faulted;
}

MappedWindows::Outcome MappedWindows::Read(int fd, uint64_t file_size, uint64_t offset, size_t n,
                                           char* buf) {
  ++reads_;
  const uint64_t index = offset / kWindowSize;
  const Window* w = Find(fd, file_size, index, offset + n);
  if (w == nullptr) return Outcome::kNotMapped;
  const uint64_t start = index * kWindowSize;
  return GuardedCopy(buf, w->at + (offset - start), n) ? Outcome::kCopied : Outcome::kFault;
}

const MappedWindows::Window* MappedWindows::Find(int fd, uint64_t file_size, uint64_t index,
                                                 uint64_t end) {
  Window& w = slots_[index % kMaxWindows];
  const uint64_t start = index * kWindowSize;
  if (w.at != nullptr) {
    if (w.index == index && start + w.len >= end) return &w;
    // The same window grown with the file is mapped anew at once; another
    // window's place is taken only now and then.
    if (w.index != index && reads_ - last_remap_ < kReadsPerRemap) return nullptr;
    Unmap(w);
  }
  if (!BusHandlerInstalled()) return nullptr;
  last_remap_ = reads_;
  const uint64_t len = std::min<uint64_t>(kWindowSize + kMaxRead, file_size - start);
  void* at = ::mmap(nullptr, len, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(start));
  if (at == MAP_FAILED) return nullptr;
  (void)::madvise(at, len, MADV_RANDOM);  // no read-ahead around each record
  w = Window{index, static_cast<const char*>(at), len};
  return &w;
}

void MappedWindows::Unmap(Window& w) {
  ::munmap(const_cast<char*>(w.at), w.len);
  w = Window{};
}

void MappedWindows::Clear() {
  for (Window& w : slots_) {
    if (w.at != nullptr) Unmap(w);
  }
}

}  // namespace qv::fs::detail
