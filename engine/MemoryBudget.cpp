// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryBudget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace qv {

namespace {

// The number after key in a file of "key value" lines (/proc/meminfo's are in KiB).
uint64_t ProcValue(const char* file, const std::string& key, uint64_t unit) {
  std::ifstream in(file);
  std::string name;
  uint64_t value = 0;
  while (in >> name >> value) {
    if (name == key) return value * unit;
    in.ignore(256, '\n');
  }
  return UINT64_MAX;
}

// The first number in a file ("max" and anything unreadable give UINT64_MAX).
uint64_t FileNumber(const char* file) {
  std::ifstream in(file);
  uint64_t value = 0;
  return in >> value ? value : UINT64_MAX;
}

uint64_t ControlGroupRemaining() {
  const uint64_t limit = FileNumber("/sys/fs/cgroup/memory.max");
  if (limit == UINT64_MAX) return UINT64_MAX;
  const uint64_t used = FileNumber("/sys/fs/cgroup/memory.current");
  return used == UINT64_MAX || used >= limit ? 0 : limit - used;
}

// What is left below a resource limit, given the pages already used of it.
uint64_t LimitRemaining(int resource, uint64_t usedPages) {
  rlimit lim{};
  if (::getrlimit(resource, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  const uint64_t used = usedPages * uint64_t(::sysconf(_SC_PAGESIZE));
  return used >= lim.rlim_cur ? 0 : lim.rlim_cur - used;
}

}  // namespace

uint64_t AvailableMemory() {
  // /proc/self/statm: total program size, resident, shared, text, library, data (+ stack).
  uint64_t statm[6] = {};
  std::ifstream in("/proc/self/statm");
  for (uint64_t& v : statm) in >> v;
  return std::min({ProcValue("/proc/meminfo", "MemAvailable:", 1024), ControlGroupRemaining(),
                   LimitRemaining(RLIMIT_AS, statm[0]), LimitRemaining(RLIMIT_DATA, statm[5])});
}

bool MemoryAvailable(uint64_t bytes) { return bytes <= AvailableMemory(); }

}  // namespace qv
