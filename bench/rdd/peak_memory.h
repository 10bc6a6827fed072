// Peak resident memory per benchmark, private (anonymous) and file-backed
// apart: file pages are the page cache seen through a mapping, which the
// system takes back when it needs the memory; private memory is what the
// program itself holds. The kernel keeps only a high-water mark of the sum,
// so a thread samples /proc/self/statm every millisecond while a benchmark
// runs and keeps the maximum of each kind.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace qv::bench {

struct Resident {
  double anon_mb = 0;
  double file_mb = 0;
};

// The process's resident memory now: statm's resident pages minus its
// shared (file-backed) pages is the private part.
inline Resident ResidentNow() {
  Resident r;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    unsigned long size = 0, resident = 0, shared = 0;
    if (std::fscanf(statm, "%lu %lu %lu", &size, &resident, &shared) == 3) {
      const double page_mb = static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
      r.anon_mb = static_cast<double>(resident - shared) * page_mb;
      r.file_mb = static_cast<double>(shared) * page_mb;
    }
    std::fclose(statm);
  }
  return r;
}

class PeakSampler {
 public:
  PeakSampler() : thread_([this] { Run(); }) {}
  ~PeakSampler() {
    stop_ = true;
    thread_.join();
  }
  PeakSampler(const PeakSampler&) = delete;
  PeakSampler& operator=(const PeakSampler&) = delete;

  // The peaks since the last call; starts the next interval.
  Resident TakePeak() {
    Sample();
    Resident r{peak_anon_.exchange(0), peak_file_.exchange(0)};
    Sample();
    return r;
  }

 private:
  void Run() {
    while (!stop_) {
      Sample();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Sample() {
    const Resident now = ResidentNow();
    Raise(peak_anon_, now.anon_mb);
    Raise(peak_file_, now.file_mb);
  }
  static void Raise(std::atomic<double>& peak, double v) {
    double old = peak.load();
    while (v > old && !peak.compare_exchange_weak(old, v)) {
    }
  }

  std::atomic<bool> stop_{false};
  std::atomic<double> peak_anon_{0};
  std::atomic<double> peak_file_{0};
  std::thread thread_;
};

inline PeakSampler& Sampler() {
  static PeakSampler sampler;
  return sampler;
}

// The peak resident memory since the last call, in MB, anonymous and
// file-backed together (the kernel's high-water mark, read and reset).
inline double PeakMbSinceLast() {
  double kb = 0;
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atof(line + 6);
    }
    std::fclose(status);
  }
  if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", clear);
    std::fclose(clear);
  }
  (void)Sampler().TakePeak();
  return kb / 1024.0;
}

// peak_MB: the high-water mark; anon_MB and file_MB: the sampled peaks of
// private memory and of mapped file pages.
inline void ReportPeak(benchmark::State& state) {
  const Resident peak = Sampler().TakePeak();
  state.counters["peak_MB"] = PeakMbSinceLast();
  state.counters["anon_MB"] = peak.anon_mb;
  state.counters["file_MB"] = peak.file_mb;
}

}  // namespace qv::bench
