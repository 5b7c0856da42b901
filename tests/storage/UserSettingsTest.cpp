// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file, its place and the documents folder.
#include <gtest/gtest.h>

#include "FileLocations.h"
#include "FileUtil.h"
#include "HistoryItems.h"
#include "MorphError.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "TextEncoding.h"
#include "UserSettings.h"

namespace qv {

using test::CrLfLines;
using test::ReadFile;
using test::TScopedEnv;
using test::WriteFile;

namespace {
// The marker every settings file written by the program starts with.
constexpr const char* kBom = "\xEF\xBB\xBF";
}

class UserSettingsPlace : public ::testing::Test {
 protected:
  // Frees the shared store first: freeing saves the file, which must happen while HOME and the
  // scratch folder still exist, since they are restored and removed only after this body.
  ~UserSettingsPlace() override { FreeUserSettings(); }
  test::TTempDir FDir;
  // Declared after FDir, since members are built in declaration order and FDir.Path needs the
  // folder.
  TScopedEnv FHome{"HOME", FDir.Path("home")};
};

TEST_F(UserSettingsPlace, SettingsFolderFollowsXdgConfigHome) {
  {
    TScopedEnv xdg("XDG_CONFIG_HOME", FDir.Path("cfg/"));
    EXPECT_EQ(OpenUserSettingsFile("Zunt/Quorvel")->FileName(), FDir.Path("cfg/Zunt/Quorvel.ini"));
  }
  // An unset variable and a relative one are both passed over for HOME/.config.
  for (auto value : {std::optional<std::string>(), std::optional<std::string>("relative/cfg")}) {
    TScopedEnv xdg("XDG_CONFIG_HOME", value);
    EXPECT_EQ(OpenUserSettingsFile("Zunt/Quorvel")->FileName(),
              FDir.Path("home/.config/Zunt/Quorvel.ini"));
  }
  // With neither variable there is no folder for the file, so opening throws.
  TScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
  TScopedEnv home("HOME", std::nullopt);
  try {
    OpenUserSettingsFile("Zunt/Quorvel");
    FAIL() << "no settings folder";
  } catch (const EMorphError& e) {
    EXPECT_STREQ(e.what(), "can't obtain AppDataFolder");
  }
}

TEST_F(UserSettingsPlace, FirstRunCreatesTheFileWithByteOrderMarkWhenFreed) {
  TScopedEnv xdg("XDG_CONFIG_HOME", FDir.Path("cfg"));
  const std::string fn = FDir.Path("cfg/Zunt/Quorvel.ini");
  // The first call creates the store and its folder; later calls answer the same object.
  TUserSettings* s = GetUserSettings();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetUserSettings(), s);
  EXPECT_EQ(CurrentUserSettings(), s);
  EXPECT_TRUE(DirectoryExists(FDir.Path("cfg/Zunt")));
  EXPECT_EQ(s->readInteger("Form1", "Left", -1), -1);
  s->writeInteger("Form1", "Left", 10);
  s->writeBool("Opt", "Autoplay", false);
  // Freeing saves the file and clears the current store, so the next GetUserSettings reads it back
  // from disk.
  FreeUserSettings();
  EXPECT_EQ(CurrentUserSettings(), nullptr);
  // Sections are separated by an empty line, lines end with CR LF, and false is stored as 0.
  EXPECT_EQ(ReadFile(fn), kBom + CrLfLines({"[Form1]", "Left=10", "", "[Opt]", "Autoplay=0", ""}));
  EXPECT_FALSE(GetUserSettings()->readBool("Opt", "Autoplay", true));
}

TEST_F(UserSettingsPlace, DocumentsFolderComesFromUserDirs) {
  TScopedEnv xdg("XDG_CONFIG_HOME", FDir.Path("cfg"));
  EXPECT_EQ(DefaultDocumentFolder(), FDir.Path("home/Documents/Morphings/"));
  EXPECT_TRUE(DirectoryExists(FDir.Path("home/Documents/Morphings")));

  // $HOME is replaced and backslash-quoted quotes are unescaped; other keys are skipped.
  WriteFile(FDir.Path("cfg/user-dirs.dirs"),
            "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Meine \\\"Dokumente\\\"\"\n");
  EXPECT_EQ(DefaultDocumentFolder(), FDir.Path("home/Meine \"Dokumente\"/Morphings/"));
  EXPECT_TRUE(DirectoryExists(FDir.Path("home/Meine \"Dokumente\"/Morphings")));

  WriteFile(FDir.Path("cfg/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + FDir.Path("abs/") + "\"\n");
  EXPECT_EQ(DefaultDocumentFolder(), FDir.Path("abs/Morphings/"));

  // A relative value is ignored and the default is used again.
  WriteFile(FDir.Path("cfg/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"relative\"\n");
  EXPECT_EQ(DefaultDocumentFolder(), FDir.Path("home/Documents/Morphings/"));
}

TEST(EnsureFolder, CreatesParentsAndReportsFailures) {
  test::TTempDir dir;
  EXPECT_TRUE(EnsureFolder(dir.Path("a/b/c/")));
  EXPECT_TRUE(DirectoryExists(dir.Path("a/b/c")));
  EXPECT_TRUE(EnsureFolder("/"));
  WriteFile(dir.Path("file"), "x");
  try {
    // A file where a parent folder should be makes EnsureFolder throw rather than answer false;
    // the message names the file in the way, then a CR, then the text.
    EnsureFolder(dir.Path("file/sub"));
    FAIL() << "a file stands in the way";
  } catch (const EMorphError& e) {
    EXPECT_EQ(std::string(e.what()), dir.Path("file") + "\rkann nicht angelegt werden (17)");
  }
}

class UserSettingsFile : public ::testing::Test {
 protected:
  test::TTempDir FDir;
  std::string FName = FDir.Path("Zunt/Quorvel.ini");
};

TEST_F(UserSettingsFile, LineBreaksAreStoredOnOneLine) {
  {
    // The settings are saved when this object is destroyed at the end of the block.
    TUserSettingsFile s(FName);
    s.writeString("File", "Multi", "one\r\ntwo\nthree");
    s.writeString("File", "Cut", std::string("before\0after", 12));
    EXPECT_EQ(s.readString("File", "Multi", ""), "one\r\ntwo\nthree");
    // The escape sequences become CR LF again when read, even in a default that was never stored.
    EXPECT_EQ(s.readString("File", "Missing",
                           "a\xEF\xBF\xB1\xEF\xBF\xB2"
                           "b"),
              "a\r\nb");
  }
  // Each CR and each LF is written as its own escape sequence, so a value with line breaks stays
  // on one line; the NUL cut the other value short.
  EXPECT_EQ(ReadFile(FName),
            kBom + CrLfLines({"[File]", "Multi=one\xEF\xBF\xB1\xEF\xBF\xB2two\xEF\xBF\xB2three",
                              "Cut=before", ""}));
  TUserSettingsFile s(FName);
  EXPECT_EQ(s.readString("File", "Multi", ""), "one\r\ntwo\nthree");
  s.writeString("File", "Multi", "");
  // Writing an empty string removes the key, so the default comes back.
  EXPECT_EQ(s.readString("File", "Multi", "gone"), "gone");
}

TEST_F(UserSettingsFile, BackupLeavesTheSettingsToBeSaved) {
  WriteFile(FName, std::string(kBom) + "[Opt]\r\nPointSize=2\r\n");
  {
    TUserSettingsFile s(FName);
    s.writeInteger("Opt", "PointSize", 4);
    // The backup goes beside the file, with _bkup before the extension, and holds the values in
    // memory; the file itself changes only when the object is destroyed.
    s.SaveBackup();
    EXPECT_EQ(ReadFile(FDir.Path("Zunt/Quorvel_bkup.ini")),
              kBom + CrLfLines({"[Opt]", "PointSize=4", ""}));
    EXPECT_EQ(ReadFile(FName), std::string(kBom) + "[Opt]\r\nPointSize=2\r\n");
  }
  EXPECT_EQ(ReadFile(FName), kBom + CrLfLines({"[Opt]", "PointSize=4", ""}));
}

TEST_F(UserSettingsFile, ListsAndSections) {
  TUserSettingsFile s(FName);
  s.writeList("Tools", {"; editor", "gimp", "a=b"});
  TStringList list;
  s.readList("Tools", list);
  EXPECT_EQ(list, (TStringList{"; editor", "gimp", "a=b"}));
  s.ClearSection("Tools");
  s.readList("Tools", list);
  EXPECT_TRUE(list.empty());
  s.Save();
  EXPECT_FALSE(FileExists(FName));  // nothing left to store
}

namespace {

// The recent files as the settings keep them, oldest first.
void StoreRecent(TUserSettings& s, const TStringList& oldestFirst) {
  // Runs one past the end so that key F(n+1) is written empty, which removes it and ends the list:
  // with two names F3 is cleared, which drops any longer list stored before.
  for (size_t k = 0; k <= oldestFirst.size(); ++k)
    s.writeString("FileHist", "F" + std::to_string(k + 1),
                  k < oldestFirst.size() ? oldestFirst[k] : "");
}

TStringList StoredRecent(TUserSettings& s) {
  TStringList list;
  for (int k = 1; k <= 9; ++k) {
    std::string v = s.readString("FileHist", "F" + std::to_string(k), "");
    if (v.empty()) break;
    list.push_back(v);
  }
  return list;
}

// Loads that combo box's history from s and adds text; the history is stored newest first, joined
// by CR LF.
void TypeWidth(TUserSettings& s, const std::string& text) {
  THistoryItems items;
  items.SetHistName("FormSettings\\HistoryComboBoxWidth");
  items.LoadItems(&s);
  items.SaveItems(text, &s);
}

}  // namespace

// Two running copies on one file: the one that writes last keeps what the other wrote since
// it read the file, and its own changes.
TEST_F(UserSettingsFile, TheCopyThatWritesLastKeepsTheOthersEntries) {
  {
    TUserSettingsFile start(FName);
    StoreRecent(start, {"/p/alt.qvp", "/p/weg.qvp"});
    TypeWidth(start, "800");
    start.writeString("File", "ProjDir", "/p/");
    start.writeInteger("Opt", "PointSize", 3);
  }
  // Both copies read the file before either saves.
  TUserSettingsFile one(FName);
  TUserSettingsFile two(FName);

  StoreRecent(one, {"/p/alt.qvp", "/p/neu1.qvp"});  // weg.qvp was deleted meanwhile
  TypeWidth(one, "640");
  one.writeString("File", "ProjDir", "/q/");
  one.writeString("File", "LastAVI", "/v/one.avi");
  one.Save();

  StoreRecent(two, {"/p/alt.qvp", "/p/weg.qvp", "/p/neu2.qvp"});
  TypeWidth(two, "1024");
  two.writeInteger("Opt", "PointSize", 2);
  two.writeString("File", "LastAVI", "/v/two.avi");
  // two saves last: it keeps what one changed after both had read the file, such as the removed
  // weg.qvp, neu1.qvp, the typed 640 and ProjDir, while its own PointSize and LastAVI win.
  two.Save();

  TUserSettingsFile back(FName);
  EXPECT_EQ(StoredRecent(back), (TStringList{"/p/alt.qvp", "/p/neu1.qvp", "/p/neu2.qvp"}));
  EXPECT_EQ(back.readString("FormSettings\\HistoryComboBoxWidth", "Hist", ""),
            "1024\r\n640\r\n800");
  EXPECT_EQ(back.readString("File", "ProjDir", ""), "/q/");
  EXPECT_EQ(back.readInteger("Opt", "PointSize", 0), 2);
  EXPECT_EQ(back.readString("File", "LastAVI", ""), "/v/two.avi");
  EXPECT_EQ(StoredRecent(two), StoredRecent(back)) << "the writer reads what it wrote";
}

// Names in the settings are bytes: one that is no UTF-8 reads back as it was, and the file
// stays UTF-8.
TEST_F(UserSettingsFile, NamesThatAreNoUtf8ReadBackByteForByte) {
  const std::string latin1 = "/p/M\xE4rz.qvp";
  const std::string marked =
      "/p/\xEF\xBF\xB0"
      "41.qvp";  // looks like the escape
  {
    TUserSettingsFile s(FName);
    s.writeString("File", "Current", latin1);
    s.writeString("File", "Other", marked);
  }
  // The file is valid UTF-8 although a written name was not, so the name is escaped on the way out
  // and unescaped on the way in.
  EXPECT_TRUE(IsValidUtf8(ReadFile(FName)));
  TUserSettingsFile s(FName);
  EXPECT_EQ(s.readString("File", "Current", ""), latin1);
  EXPECT_EQ(s.readString("File", "Other", ""), marked);
  EXPECT_EQ(s.LoadProblem(), "");
}

TEST_F(UserSettingsFile, ALineThatIsNoUtf8IsReportedToTheCaller) {
  WriteFile(FName, std::string(kBom) + "[File]\r\nProjDir=/p/M\xE4rz/\r\n");
  TScriptedDialogs dialogs;
  TUserSettingsFile s(FName);
  // That line is read as Windows-1252, so the byte comes back as the UTF-8 ä.
  EXPECT_EQ(s.readString("File", "ProjDir", ""), "/p/März/");
  // The problem is only stored for the caller; it names the file, the line counted from the first
  // line of the file, and the encoding used instead.
  EXPECT_EQ(s.LoadProblem(), "Die Einstellungsdatei\r" + FName +
                                 "\renthält in Zeile 2 ein nicht interpretierbares Zeichen.\r"
                                 "Die Zeile wurde als Windows-1252 gelesen.");
  EXPECT_TRUE(dialogs.Shown().empty()) << "the editor shows it once its window is up";
}

}  // namespace qv
