// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the files of our own formats costs what their size asks for: devices and pipes are
// refused without waiting on them, a file above the stated limit is refused unread, and an INI
// document of many sections loads in n log n (a child process with a processor-time limit
// would end with SIGXCPU otherwise).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "../ChildProcess.h"
#include "CaseFold.h"
#include "FileUtil.h"
#include "Ini.h"
#include "IniSectionList.h"
#include "MorphError.h"
#include "TestFiles.h"

namespace qv::test {
namespace {

// The message of the EMorphError that reading path raises, "" when it reads.
std::string ReadFailure(const std::string& path, uint64_t maxBytes = kMaxTextFileBytes) {
  try {
    ReadFileBytes(path, maxBytes);
  } catch (const EMorphError& e) {
    return e.what();
  }
  return "";
}

TEST(FileReadLimits, DevicesAndPipesAreRefusedWithoutWaiting) {
  TTempDir dir;
  const std::string fifo = dir.Path("pipe.qvp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"), fifo}) {
    // In a child, so that a regression that waits on the pipe ends by the alarm.
    const TChildEnd end = RunInChild(
        [&] { return ReadFailure(path) == NotRegularFileText(path) ? 0 : 1; },
        TChildLimits{.CpuSeconds = 10, .AlarmSeconds = 10});
    EXPECT_EQ(end.Signal, 0) << path;
    EXPECT_EQ(end.ExitCode, 0) << path;
    // The INI document names the file the same way.
    EXPECT_EQ(RunInChild([&] {
                try {
                  TIni ini(path);
                } catch (const EMorphError& e) {
                  return std::string(e.what()) == NotRegularFileText(path) ? 0 : 2;
                }
                return 1;
              }).ExitCode,
              0)
        << path;
  }
  EXPECT_NE(NotRegularFileText(fifo).find(fifo), std::string::npos);
}

TEST(FileReadLimits, FilesAboveTheLimitAreRefusedUnread) {
  TTempDir dir;
  const std::string small = dir.Path("small.ini");
  WriteFile(small, std::string(100, 'x'));
  EXPECT_EQ(ReadFailure(small, 100), "");
  EXPECT_NE(ReadFailure(small, 99).find("ist zu groß"), std::string::npos);
  // A sparse file one byte above the limit: refused by its size, before a byte is read.
  const std::string huge = dir.Path("huge.qvs");
  WriteFile(huge, "");
  std::filesystem::resize_file(huge, kMaxTextFileBytes + 1);
  const TChildEnd end = RunInChild([&] {
    return ReadFailure(huge).find("ist zu groß") != std::string::npos ? 0 : 1;
  });
  EXPECT_EQ(end.ExitCode, 0);
  EXPECT_LT(end.PeakMemoryKiB, 32 << 10) << "the file's bytes were read";
}

TEST(FileReadLimits, ManySectionsInFallingOrderLoadQuickly) {
  TTempDir dir;
  constexpr int kSections = 200000;
  std::string text;
  for (int i = kSections; i > 0; --i) text += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  const std::string path = dir.Path("many.ini");
  WriteFile(path, text);
  // Inserting each into a sorted array took minutes; the processor-time limit ends that.
  const TChildEnd end = RunInChild(
      [&] {
        TIni ini(path);
        if (ini.Count() != size_t(kSections)) return 1;
        if (ini.getSectionNames(0) != "S1" || ini.getSectionNames(1) != "S10") return 2;
        return ini.ReadString("s123456", "k", "") == "123456" ? 0 : 3;
      },
      TChildLimits{.CpuSeconds = 20});
  EXPECT_NE(end.Signal, SIGXCPU) << "the load took more than 20 s of processor time";
  EXPECT_EQ(end.ExitCode, 0);
}

// The sections are found through keys of their own: their order and equality must stay those
// of CompareText (and CompareTextStable once case-sensitive), also for undecodable bytes.
TEST(FileReadLimits, SectionKeysKeepTheOrderOfTheNames) {
  const std::vector<std::string> names = {"zeta", "", "A", "ab", "B", "\xC3\xA4", "\xC3\x84x",
                                          "\xFF", "\xC3", "a\xE9", "\xF0\x9D\x94\xB8", "a b",
                                          "Zeta2", "\xE1\xBA\x9E", "\xC3\x9F", "a"};
  TIniSectionList list;
  for (const std::string& n : names) list.Obtain(n);
  for (const std::string& n : names) EXPECT_NE(list.Find(n), nullptr) << n;
  size_t distinct = 0;  // "a" is "A", and the capital sharp s folds to the small one
  for (size_t i = 0; i < names.size(); ++i)
    distinct += std::none_of(names.begin(), names.begin() + i,
                             [&](const std::string& n) { return SameText(n, names[i]); });
  ASSERT_EQ(distinct, names.size() - 2);
  ASSERT_EQ(list.Count(), distinct);
  for (size_t i = 1; i < list.Count(); ++i)
    EXPECT_LT(CompareText(list.Name(i - 1), list.Name(i)), 0) << list.Name(i);
  list.SetCaseSensitive(true);
  list.Obtain("a");
  list.Obtain("ZETA");
  ASSERT_EQ(list.Count(), distinct + 2);
  for (size_t i = 1; i < list.Count(); ++i)
    EXPECT_LT(CompareTextStable(list.Name(i - 1), list.Name(i)), 0) << list.Name(i);
  EXPECT_TRUE(list.Remove("ZETA"));
  EXPECT_EQ(list.Find("ZETA"), nullptr);
  EXPECT_NE(list.Find("zeta"), nullptr);
}

}  // namespace
}  // namespace qv::test
