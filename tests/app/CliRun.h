// SPDX-License-Identifier: GPL-3.0-or-later
// Running quorvel-cli as a user does: arguments, exit code, standard output and error.
#pragma once

#include <string>
#include <vector>

#include "../ChildProcess.h"

namespace qv::test {

struct TCliResult {
  int ExitCode = -1;
  std::string Out, Err;
  int Signal = 0;          // the signal that ended the program, 0 when it exited
  long PeakMemoryKiB = 0;  // the largest resident set, from the child's resource usage
};

// Runs the program with args and waits for it.
TCliResult RunCli(const std::vector<std::string>& args);

// Whether the program can be run as the unprivileged user nobody: this process is root and
// setpriv is there.
bool CanRunAsNobody();
// Runs the program as nobody (group nogroup, no further groups).
TCliResult RunCliAsNobody(const std::vector<std::string>& args);
// The same under resource limits set in the child before it starts the program.
TCliResult RunCliLimited(const std::vector<std::string>& args, TChildLimits limits);

}  // namespace qv::test
