// SPDX-License-Identifier: GPL-3.0-or-later
// The INI document and its file: encodings, the ten-second rule, saving and reloading.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "FileUtil.h"
#include "Ini.h"
#include "MorphError.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

namespace qv {

using test::CrLfLines;
using test::ReadFile;
using test::WriteFile;

namespace {

// Seven lines in UTF-8 without byte-order mark; line 7 holds "ä" as the Windows-1252 byte E4.
const std::string kSevenLines =
    "[Src1]\r\nROX=0\r\nROY=0\r\nFN=Bär.jpg\r\n\r\n[Src2]\r\nFN=M\xE4rz.jpg\r\n";

// Collects each line number the handler reports. The lambda holds this, so the collector must
// outlive the document that loads with it.
struct TEncodingErrors {
  std::vector<int32_t> Lines;
  TEncodingErrorHandler Handler() {
    return [this](TIniStream&, int32_t lineNr) { Lines.push_back(lineNr); };
  }
};

}  // namespace

TEST(IniEncoding, PresetUtf8ReportsTheLastLineThatIsNotUtf8) {
  test::TTempDir dir;
  WriteFile(dir.Path("p.qvp"), kSevenLines);
  TEncodingErrors errors;
  TIni ini(dir.Path("p.qvp"), te_UTF8, errors.Handler());
  EXPECT_EQ(errors.Lines, std::vector<int32_t>{7});
  EXPECT_EQ(ini.ReadString("Src1", "FN", ""), "Bär.jpg");
  EXPECT_EQ(ini.ReadString("Src2", "FN", ""), "März.jpg");
  // Converting bytes during the load does not mark the document modified.
  EXPECT_FALSE(ini.Modified());
}

TEST(IniEncoding, DefaultHandlerShowsTheMessage) {
  test::TTempDir dir;
  WriteFile(dir.Path("p.qvp"), kSevenLines + "\x80=\x9F\r\n");
  TScriptedDialogs dialogs;
  TIni ini(dir.Path("p.qvp"), te_UTF8, nullptr);
  EXPECT_EQ(dialogs.Texts(TScriptedDialogs::TKind::Information),
            std::vector<std::string>{"Die Datei \r" + dir.Path("p.qvp") +
                                     "\r enthält in Zeile 8 ein nicht interpretierbares Zeichen."});
  // The appended line is read as a Windows-1252 key and value in section Src2.
  EXPECT_EQ(ini.ReadString("Src2", "€", ""), "Ÿ");
}

TEST(IniEncoding, WithoutPresetEachLineIsUtf8OrWindows1252Silently) {
  test::TTempDir dir;
  WriteFile(dir.Path("p.qvp"), kSevenLines);
  TScriptedDialogs dialogs;
  // Without a preset encoding no dialog is shown, and this file without a mark reports te_Ansi.
  TIni ini(dir.Path("p.qvp"));
  EXPECT_TRUE(dialogs.Shown().empty());
  EXPECT_EQ(ini.ReadString("Src1", "FN", ""), "Bär.jpg");
  EXPECT_EQ(ini.ReadString("Src2", "FN", ""), "März.jpg");
  EXPECT_EQ(ini.Encoding(), te_Ansi);
  // Here the te_Ansi output equals the UTF-8 text without a mark, both ä included, with a blank
  // line after each section.
  ini.SaveToFile(dir.Path("out.qvp"), te_Ansi);
  EXPECT_EQ(ReadFile(dir.Path("out.qvp")),
            CrLfLines({"[Src1]", "ROX=0", "ROY=0", "FN=Bär.jpg", "", "[Src2]", "FN=März.jpg", ""}));
}

TEST(IniEncoding, ByteOrderMarks) {
  test::TTempDir dir;
  WriteFile(dir.Path("u8.ini"), "\xEF\xBB\xBF[S]\r\nk=\xC3\xA4\r\n");
  {
    TIni ini(dir.Path("u8.ini"));
    EXPECT_EQ(ini.Encoding(), te_UTF8);  // saved with the mark again
    // Destroying the document at the end of the block saves this change.
    ini.WriteString("S", "k", "ö");
  }
  // The new value ö is written in UTF-8 after the mark, and the last section gets a closing blank
  // line.
  EXPECT_EQ(ReadFile(dir.Path("u8.ini")), "\xEF\xBB\xBF[S]\r\nk=ö\r\n\r\n");

  // UTF-16 in both byte orders, a character outside the basic plane included.
  const std::string le("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x3D\xD8\x00\xDE", 20);
  // Both strings are built with an explicit length of 20 because they contain zero bytes.
  const std::string be("\xFE\xFF\0[\0S\0]\0\r\0\n\0k\0=\xD8\x3D\xDE\x00", 20);
  for (const std::string& bytes : {le, be}) {
    WriteFile(dir.Path("u16.ini"), bytes);
    // The byte-order mark decides the encoding even with te_UTF8 preset. The surrogate pair comes
    // out as one four-byte UTF-8 sequence.
    TIni ini(dir.Path("u16.ini"), te_UTF8, nullptr);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "\xF0\x9F\x98\x80");
  }
}

TEST(IniEncoding, StreamsDetectTheirEncoding) {
  std::istringstream in("\xEF\xBB\xBF[S]\nk=v\n");
  TIniStream ini;
  // The mark is detected on a stream as well, here with LF-only line ends.
  ini.LoadFromStream(in);
  EXPECT_EQ(ini.Encoding(), te_UTF8);
  std::ostringstream out;
  ini.SaveToStream(out, te_Ansi);
  // Saving writes CRLF line ends and no mark.
  EXPECT_EQ(out.str(), "[S]\r\nk=v\r\n\r\n");
}

class IniTenSeconds : public ::testing::Test {
 protected:
  // Swaps in a clock that returns FNow and keeps the previous one. The destructor puts the
  // previous clock back so that later tests see the normal clock.
  IniTenSeconds() : FPrevious(SetClock([this] { return FNow; })) {}
  ~IniTenSeconds() override { SetClock(FPrevious); }
  // TDateTime counts days, so seconds are divided by kSecondsPerDay.
  void SetNowSecondsAfter(TDateTime t, double seconds) { FNow = t + seconds / kSecondsPerDay; }

  test::TTempDir FDir;
  TDateTime FNow = 0;

 private:
  TClock FPrevious;
};

TEST_F(IniTenSeconds, AChangedDocumentIsWrittenAtTheFirstReadOnceItsFileIsOld) {
  const std::string fn = FDir.Path("s.ini");
  TIni ini(fn);
  SetNowSecondsAfter(DateTimeFromTimespec({1700000000, 0}), 0);
  ini.WriteString("S", "a", "1");  // reads before it changes: nothing to write yet
  EXPECT_FALSE(FileExists(fn));
  ini.WriteString("S", "b", "2");  // reads first: the missing file is "old"
  ASSERT_TRUE(FileExists(fn));
  // Only a=1 is on disk: b was added after the write.
  EXPECT_EQ(ReadFile(fn), CrLfLines({"[S]", "a=1", ""}));
  const TDateTime saved = ini.FileTime();
  // FileTime takes the modification time of the written file, which is where the ten seconds are
  // counted from.
  EXPECT_EQ(saved, FileLastWriteTime(fn));

  SetNowSecondsAfter(saved, 9);
  // Nine seconds after the save, the pending change stays in memory.
  EXPECT_EQ(ini.ReadString("S", "b", ""), "2");
  EXPECT_EQ(ReadFile(fn), CrLfLines({"[S]", "a=1", ""}));  // within ten seconds: in memory
  EXPECT_TRUE(ini.Modified());

  SetNowSecondsAfter(saved, 11);
  // Eleven seconds after the save, a read writes the pending b=2 and clears Modified.
  EXPECT_EQ(ini.ReadInteger("S", "a", 0), 1);
  EXPECT_EQ(ReadFile(fn), CrLfLines({"[S]", "a=1", "b=2", ""}));
  EXPECT_FALSE(ini.Modified());
}

TEST_F(IniTenSeconds, MaintainReloadsAFileChangedOnDisk) {
  const std::string fn = FDir.Path("s.ini");
  WriteFile(fn, "[S]\r\nk=old\r\n");
  TIni ini(fn);
  // With automatic maintenance, a read first compares the file on disk with the loaded one.
  ini.SetAutoMaintain(true);
  WriteFile(fn, "[S]\r\nk=new\r\n");
  timespec times[2] = {{0, UTIME_OMIT}, {1600000000, 0}};
  // The access time is left alone, and the modification time is set to a fixed earlier value. The
  // reload below shows that a different time counts as a change even when it is older.
  ASSERT_EQ(utimensat(AT_FDCWD, fn.c_str(), times, 0), 0);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
  EXPECT_EQ(ini.FileTime(), FileLastWriteTime(fn));
}

namespace {
class TRecordingIni : public TIni {
 public:
  // Keeps a reference to the caller's counter, which must outlive this document.
  TRecordingIni(const std::string& fn, int& failures) : TIni(fn), FFailures(failures) {}

 protected:
  // Counts the failures reported by quiet saves.
  void SaveFailed() override { ++FFailures; }

 private:
  int& FFailures;
};

// Lets writes beyond limit bytes fail, for the lifetime of the object.
class TFileSizeLimit {
 public:
  // Ignoring SIGXFSZ makes a write beyond the limit fail with an error instead of ending the
  // process. The limit applies to the whole process while this object lives.
  explicit TFileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = FOld;
    l.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~TFileSizeLimit() {
    // Puts back the earlier limit and then the earlier signal handler.
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int);
};
}  // namespace

TEST(IniSave, AFailedWriteLeavesTheOldFileIntact) {
  test::TTempDir dir;
  const std::string fn = dir.Path("p.qvp");
  const std::string old = "[S]\r\nk=old\r\n";
  WriteFile(fn, old);
  int failures = 0;
  {
    // The limit is created before the document, so it still holds while the document's destructor
    // runs.
    TFileSizeLimit limit(100);
    TRecordingIni ini(fn, failures);
    // 4000 bytes cannot be written under a 100-byte limit.
    ini.WriteString("S", "k", std::string(4000, 'x'));
    try {
      ini.Save();
      ADD_FAILURE() << "the save reported success";
    } catch (const EMorphError& e) {
      // The message must begin with the file name framed by CR characters, which is what find
      // returning 0 checks.
      EXPECT_EQ(
          std::string(e.what()).find("Die Datei \r" + fn + "\rkann nicht gespeichert werden:\r"),
          0u);
    }
    EXPECT_TRUE(ini.Modified());  // still to be saved
    // An explicit Save throws and does not call SaveFailed.
    EXPECT_EQ(failures, 0);
    ini.Maintain();  // the quiet write: no exception, reported to SaveFailed
    EXPECT_EQ(failures, 1);
  }
  // None of the failed writes touched the old text.
  EXPECT_EQ(ReadFile(fn), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left behind
}

TEST(IniSave, ReplacingKeepsThePermissionsAndFollowsLinks) {
  test::TTempDir dir;
  WriteFile(dir.Path("real.ini"), "[S]\r\nk=1\r\n");
  chmod(dir.Path("real.ini").c_str(), 0640);
  std::filesystem::create_symlink(dir.Path("real.ini"), dir.Path("link.ini"));
  {
    TIni ini(dir.Path("link.ini"));
    // The change is saved when the document is destroyed at the end of the block.
    ini.WriteString("S", "k", "2");
  }
  // The link stays a link, and its target receives the new text with its 0640 mode unchanged.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.ini")));
  EXPECT_EQ(ReadFile(dir.Path("real.ini")), "[S]\r\nk=2\r\n\r\n");
  struct stat st {};
  stat(dir.Path("real.ini").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace qv
