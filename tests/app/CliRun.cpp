// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRun.h"

#include <fcntl.h>
#include <unistd.h>

#include "VideoTestTools.h"

namespace qv::test {

namespace {

// timeout sends SIGTERM after 300 seconds and SIGKILL 5 seconds later. prefix comes before the
// program so a wrapper such as setpriv can run it. Every argument is quoted for the shell. Input
// from /dev/null means any read gets end of file at once.
TCliResult RunCliWith(const std::string& prefix, const std::vector<std::string>& args) {
  TTempDir dir;
  const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
  // A program that waits for ever (on a pipe, say) is ended and fails the test.
  std::string command = "timeout -k 5 300 " + prefix + Quoted(QUORVEL_CLI);
  for (const std::string& a : args) command += " " + Quoted(a);
  command += " >" + Quoted(out) + " 2>" + Quoted(err) + " </dev/null";
  TCliResult r;
  r.ExitCode = RunCommand(command);
  r.Out = ReadBytes(out);
  r.Err = ReadBytes(err);
  return r;
}

}  // namespace

TCliResult RunCli(const std::vector<std::string>& args) {
  return RunCliWith("", args);
}

// Switching to another user needs root. The check also requires the user nobody and the group
// nogroup to exist.
bool CanRunAsNobody() {
  return ::geteuid() == 0 && RunCommand("command -v setpriv >/dev/null") == 0 &&
         RunCommand("id nobody >/dev/null 2>&1 && getent group nogroup >/dev/null") == 0;
}

TCliResult RunCliAsNobody(const std::vector<std::string>& args) {
  return RunCliWith("setpriv --reuid=nobody --regid=nogroup --clear-groups ", args);
}

// The program is started by execv without a shell, so the limits apply to it directly.
TCliResult RunCliLimited(const std::vector<std::string>& args, TChildLimits limits) {
  TTempDir dir;
  const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
  std::vector<std::string> argv{QUORVEL_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  const TChildEnd end = RunInChild(
      [&] {
        const int in = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit code 126 marks a failed redirection and 127 a failed execv, since execv returns
        // only on failure.
        if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0)
          return 126;
        ::execv(cargv[0], cargv.data());
        return 127;
      },
      limits);
  TCliResult r;
  r.ExitCode = end.ExitCode;
  r.Signal = end.Signal;
  r.PeakMemoryKiB = end.PeakMemoryKiB;
  r.Out = ReadBytes(out);
  r.Err = ReadBytes(err);
  return r;
}

}  // namespace qv::test
