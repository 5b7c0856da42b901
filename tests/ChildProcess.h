// SPDX-License-Identifier: GPL-3.0-or-later
// Running a piece of a test in a child process under resource limits: the memory a step may
// take and the processor time it may use are real limits there, and the child's end (exit
// code, the signal that ended it, its peak memory) is what the test checks.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>

namespace qv::test {

struct TChildEnd {
  int ExitCode = -1;
  int Signal = 0;  // SIGXCPU when the processor time ran out
  long PeakMemoryKiB = 0;
};

struct TChildLimits {
  long CpuSeconds = 20;
  // The address space of the child; 0 for no limit. Not set under AddressSanitizer, which
  // maps terabytes of shadow.
  long AddressSpaceMiB = 0;
  unsigned AlarmSeconds = 60;  // ends a child that waits on something that never comes
};

inline bool AddressSanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

// The address space this process has mapped now.
inline long MappedMiB() {
  unsigned long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return long((uint64_t(pages) * uint64_t(::sysconf(_SC_PAGESIZE))) >> 20);
}

// Runs body in a forked child; its answer is the child's exit code (an exception gives 99).
inline TChildEnd RunInChild(const std::function<int()>& body, TChildLimits limits = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit cpu{rlim_t(limits.CpuSeconds), rlim_t(limits.CpuSeconds) + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    if (limits.AddressSpaceMiB > 0 && !AddressSanitizerBuild()) {
      const rlimit as{rlim_t(limits.AddressSpaceMiB) << 20, rlim_t(limits.AddressSpaceMiB) << 20};
      if (::setrlimit(RLIMIT_AS, &as) != 0) ::_exit(98);
    }
    ::alarm(limits.AlarmSeconds);
    int code = 99;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  TChildEnd end;
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return end;
  if (WIFEXITED(status)) end.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.Signal = WTERMSIG(status);
  end.PeakMemoryKiB = usage.ru_maxrss;
  return end;
}

}  // namespace qv::test
