// SPDX-License-Identifier: GPL-3.0-or-later
// The recent-file list in the file menu and in the settings.
#include <gtest/gtest.h>

#include <algorithm>

#include "FileHst.h"
#include "TestFiles.h"
#include "UserSettings.h"

namespace qv {

using test::WriteFile;

namespace {

// A file menu: its own items first, the recent files appended at the end.
class TMenu : public IFileMenu {
 public:
  // The menu's own commands 101 and 102 come first, so every recent file shows up after them.
  std::vector<std::pair<int32_t, std::string>> Items{{101, "&Neu"}, {102, "Ö&ffnen..."}};

  // The id of the last item, 0 for an empty menu.
  int32_t LastCommand() const override { return Items.empty() ? 0 : Items.back().first; }
  bool FindText(int32_t command, std::string& text) const override {
    auto it = Find(command);
    if (it == Items.end()) return false;
    text = it->second;
    return true;
  }
  void AppendItem(int32_t command, const std::string& text) override {
    Items.emplace_back(command, text);
  }
  // Deleting a command the menu does not have does nothing.
  void DeleteItem(int32_t command) override {
    auto it = Find(command);
    if (it != Items.end()) Items.erase(it);
  }
  // Each item as "<id> <text>", so a test can compare the whole menu at once.
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& [id, text] : Items) t.push_back(std::to_string(id) + " " + text);
    return t;
  }

 private:
  std::vector<std::pair<int32_t, std::string>>::const_iterator Find(int32_t command) const {
    return std::find_if(Items.begin(), Items.end(),
                        [&](const auto& i) { return i.first == command; });
  }
};

}  // namespace

class FileHistory : public ::testing::Test {
 protected:
  FileHistory() {
    FHistory.SetUserSettings(&FSettings);
    // The files must exist on disk, because loading the history drops names whose file is gone.
    for (const char* name : {"A.qvp", "B.qvp", "C.qvp", "D.qvp"}) WriteFile(File(name), "x");
  }
  std::string File(const std::string& name) const { return FDir.Path("proj/" + name); }
  std::string Stored(int k) {
    return FSettings.readString("FileHist", "F" + std::to_string(k), "");
  }

  test::TTempDir FDir;
  // The settings file lies in its own folder, apart from the project files in proj/.
  TUserSettingsFile FSettings{FDir.Path("cfg/Quorvel.ini")};
  TMenu FMenu;
  TFileHistory FHistory{&FMenu};
};

TEST_F(FileHistory, MostRecentFirstInTheMenuOldestFirstInTheSettings) {
  for (const char* name : {"A.qvp", "B.qvp", "C.qvp", "D.qvp"})
    FHistory.MenuAppendFile(File(name), true);
  // Recent files get commands from 270 upward and accelerators &1, &2 and so on, newest first.
  EXPECT_EQ(FMenu.Texts(),
            (std::vector<std::string>{"101 &Neu", "102 Ö&ffnen...", "270 &1 " + File("D.qvp"),
                                      "271 &2 " + File("C.qvp"), "272 &3 " + File("B.qvp"),
                                      "273 &4 " + File("A.qvp")}));
  // The settings keep them in the opposite order: F1 holds the oldest and F4 the newest, with no
  // F5.
  EXPECT_EQ(Stored(1), File("A.qvp"));
  EXPECT_EQ(Stored(4), File("D.qvp"));
  EXPECT_EQ(Stored(5), "");
  EXPECT_EQ(FHistory.GetMenuFileHistory(271), File("C.qvp"));
  // 274 is one past the last entry, so it gives an empty name.
  EXPECT_EQ(FHistory.GetMenuFileHistory(274), "");

  // Adding a listed file again moves it to the top and shifts the others down; it is not listed
  // twice.
  FHistory.MenuAppendFile(File("B.qvp"), true);
  EXPECT_EQ(FHistory.GetMenuFileHistory(270), File("B.qvp"));
  EXPECT_EQ(FHistory.GetMenuFileHistory(271), File("D.qvp"));
  EXPECT_EQ(FHistory.GetMenuFileHistory(273), File("A.qvp"));
}

TEST_F(FileHistory, NamesDifferingInLetterCaseAreTwoFiles) {
  WriteFile(File("a.qvp"), "y");
  FHistory.MenuAppendFile(File("A.qvp"), true);
  FHistory.MenuAppendFile(File("a.qvp"), true);
  // "a.qvp" and "A.qvp" are compared exactly, so both stay and the later one is on top.
  EXPECT_EQ(FHistory.GetMenuFileHistory(270), File("a.qvp"));
  EXPECT_EQ(FHistory.GetMenuFileHistory(271), File("A.qvp"));
  EXPECT_EQ(Stored(1), File("A.qvp"));
  EXPECT_EQ(Stored(2), File("a.qvp"));
}

TEST_F(FileHistory, NamesAreStoredAbsoluteAndNormal) {
  {
    test::TScopedWorkingFolder inside(FDir.Path("proj"));
    // Relative names and names with "." , ".." or double slashes are resolved against the working
    // folder before they are stored.
    FHistory.MenuAppendFile("B.qvp", true);
    FHistory.MenuAppendFile("./../proj//A.qvp", true);
    FHistory.MenuAppendFile(File("B.qvp"), true);  // the same file, named as a dialog does
  }
  EXPECT_EQ(Stored(1), File("A.qvp"));
  EXPECT_EQ(Stored(2), File("B.qvp"));
  EXPECT_EQ(Stored(3), "");
  test::TScopedWorkingFolder elsewhere("/");
  // The stored names are absolute, so they still resolve after the working folder changes.
  EXPECT_EQ(FHistory.GetMenuFileTop(), File("B.qvp")) << "started elsewhere, still there";
  EXPECT_EQ(FHistory.GetMenuFileHistory(271), File("A.qvp"));
}

TEST_F(FileHistory, KeepsTheNineMostRecent) {
  for (int i = 0; i < 10; ++i) {
    WriteFile(File(std::to_string(i) + ".qvp"), "x");
    FHistory.MenuAppendFile(File(std::to_string(i) + ".qvp"), true);
  }
  // Ten files added, nine kept: commands 270 to 278, and 0.qvp, the oldest, is dropped.
  EXPECT_EQ(FMenu.LastCommand(), 278);
  EXPECT_EQ(FHistory.GetMenuFileHistory(270), File("9.qvp"));
  EXPECT_EQ(FHistory.GetMenuFileHistory(278), File("1.qvp"));
  EXPECT_EQ(Stored(1), File("1.qvp"));
  EXPECT_EQ(Stored(9), File("9.qvp"));
}

TEST_F(FileHistory, LoadDropsFilesThatNoLongerExist) {
  for (const char* name : {"A.qvp", "B.qvp", "C.qvp", "D.qvp"})
    FHistory.MenuAppendFile(File(name), true);
  std::filesystem::remove(File("C.qvp"));  // entry 2
  // Loading renumbers the surviving entries F1 to F3 without a gap and rebuilds the menu items.
  FHistory.Load();
  EXPECT_EQ(FMenu.Texts(),
            (std::vector<std::string>{"101 &Neu", "102 Ö&ffnen...", "270 &1 " + File("D.qvp"),
                                      "271 &2 " + File("B.qvp"), "272 &3 " + File("A.qvp")}));
  EXPECT_EQ(Stored(1), File("A.qvp"));
  EXPECT_EQ(Stored(2), File("B.qvp"));
  EXPECT_EQ(Stored(3), File("D.qvp"));
  EXPECT_EQ(Stored(4), "");
}

TEST_F(FileHistory, AnotherCopysEntriesAppearAtTheNextLoad) {
  FHistory.MenuAppendFile(File("A.qvp"), true);
  // Written straight into the settings as the newer entry after F1, as another running copy would.
  FSettings.writeString("FileHist", "F2", File("B.qvp"));  // stored by another running copy
  // The read shows B on top, so it works from the settings as they are now, not from a copy kept
  // since the last append.
  EXPECT_EQ(FHistory.GetMenuFileTop(), File("B.qvp"));
  EXPECT_EQ(FHistory.GetMenuFileHistory(271), File("A.qvp"));
}

TEST_F(FileHistory, WithoutMenuBarNothingHappens) {
  FHistory.SetFileMenu(nullptr);
  // Without a menu, adding a file stores nothing.
  FHistory.MenuAppendFile(File("A.qvp"), true);
  EXPECT_EQ(Stored(1), "");
  EXPECT_EQ(FHistory.GetMenuFileHistory(270), "");
  FSettings.writeString("FileHist", "F1", File("A.qvp"));
  EXPECT_EQ(FHistory.GetMenuFileTop(), "");
  // Reading without a menu neither clears nor rewrites what the settings hold.
  EXPECT_EQ(Stored(1), File("A.qvp"));
}

}  // namespace qv
