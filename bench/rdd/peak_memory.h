// Peak resident memory per benchmark: the kernel's high-water mark, read and
// reset, so each figure carries the peak of its own run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qv::bench {

// The peak resident memory since the last call, in MB.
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
  return kb / 1024.0;
}

inline void ReportPeak(benchmark::State& state) {
  state.counters["peak_MB"] = PeakMbSinceLast();
}

}  // namespace qv::bench
