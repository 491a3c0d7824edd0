#pragma once

// The memory a piece of work takes, as the system counts it (Linux): the peak of the
// resident size over the work, less the resident size just before it.
#include <algorithm>
#include <fstream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace PeakMemory {

// A figure from /proc/self/status in bytes, 0 where there is none.
inline double StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return 1024.0 * std::stod(line.substr(field.size() + 1));
  }
  return 0;
}

// Starts the peak resident size afresh from the present one.
inline void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Starts a measure: freed heap pages go back to the system first, since glibc keeps
// them resident and hands them out again, where the peak would not see them. Returns
// the resident size the measure starts from.
inline double StartPeak() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  const double start = StatusBytes("VmRSS");
  ResetPeak();
  return start;
}

// The bytes held at most since StartPeak beyond those held then.
inline double PeakGrowthSince(double start) {
  return std::max(0.0, StatusBytes("VmHWM") - start);
}

}  // namespace PeakMemory
