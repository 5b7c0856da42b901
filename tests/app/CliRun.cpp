#include "CliRun.h"

#include <unistd.h>

#include "VideoTestTools.h"

namespace qv::test {

namespace {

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

bool CanRunAsNobody() {
  return ::geteuid() == 0 && RunCommand("command -v setpriv >/dev/null") == 0 &&
         RunCommand("id nobody >/dev/null 2>&1 && getent group nogroup >/dev/null") == 0;
}

TCliResult RunCliAsNobody(const std::vector<std::string>& args) {
  return RunCliWith("setpriv --reuid=nobody --regid=nogroup --clear-groups ", args);
}

}  // namespace qv::test
