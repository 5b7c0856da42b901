// SPDX-License-Identifier: GPL-3.0-or-later
// The editor and its settings file: names stored so that a later start from anywhere finds
// them, and trouble with the file told in the window.
#include <pwd.h>
#include <unistd.h>

#include <fstream>

#include "../storage/TestFiles.h"
#include "EditorFixture.h"
#include "EditorMain.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Kind = TScriptedDialogs::TKind;

// File access as the user nobody while it lives, when the test runs as root (whom no file
// mode stops).
class TAsNobody {
 public:
  // Only a root process switches; for any other user the file modes already apply and FActive
  // stays false.
  TAsNobody() {
    if (::geteuid() != 0) return;
    const passwd* pw = ::getpwnam("nobody");
    // Only the effective user changes, which lets the destructor switch back to root.
    FActive = pw && ::seteuid(pw->pw_uid) == 0;
  }
  ~TAsNobody() {
    if (FActive) {
      // Switching back must succeed, or later tests would run as nobody.
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  // False only when running as root and the switch to nobody failed; the test then cannot make the
  // file unreadable.
  bool Possible() const { return FActive || ::geteuid() != 0; }

 private:
  bool FActive = false;
};

class EditorSettingsTest : public EditorTest {
 protected:
  // The folder Zunt is the one SetUp removes, so each test starts without this file.
  std::string SettingsFile() const { return RoamingAppDataFolder() + "/Zunt/Quorvel.ini"; }
  void WriteSettings(const std::string& bytes) {
    // Freeing the settings first makes the next open read these bytes.
    FreeUserSettings();
    fs::create_directories(RoamingAppDataFolder() + "/Zunt");
    std::ofstream(SettingsFile(), std::ios::binary) << bytes;
  }
  // The example project with its pictures in a new folder of the test's; its file name.
  std::string ExampleProjectIn(const char* folderName) {
    const fs::path folder = fs::path(FDir.path().toStdString()) / folderName;
    fs::create_directories(folder);
    for (const char* name : {"example.qvp", "anfang.bmp", "ende.bmp"})
      fs::copy_file(ExampleFile(name), folder / name);
    return (folder / "example.qvp").string();
  }
  // Shows the window as the program does after it opened the settings.
  TForm1& ShowAfterSettings(const std::string& problem) {
    TForm1& f = Form();
    // The problem is only handed over here; the check below expects no dialog before ShownForm
    // shows the window.
    ReportWhenShown(f, problem);
    EXPECT_TRUE(FDialogs.Shown().empty()) << "not before the window is up";
    ShownForm();
    return f;
  }
};

TEST_F(EditorSettingsTest, ARelativeCommandLineNameIsStoredAbsolute) {
  // The relative name is given while the working folder is FDir; the settings must hold the
  // absolute name so that the start from "/" finds the same project.
  const std::string project = ExampleProjectIn("ex");
  {
    const test::TScopedWorkingFolder inside(FDir.path().toStdString());
    TForm1& f = ShownForm({QStringLiteral("ex/example.qvp")});
    // 320 is the width of the example project, showing that it was loaded.
    ASSERT_EQ(f.Morphing().Width(), 320);
    EXPECT_TRUE(f.close());
  }
  EXPECT_EQ(GetUserSettings()->readString("File", "Current", ""), project);
  EXPECT_EQ(GetUserSettings()->readString("FileHist", "F1", ""), project);
  FForm.reset();
  const test::TScopedWorkingFolder elsewhere("/");
  TForm1& f = ShownForm();
  EXPECT_EQ(f.Morphing().FileName(), project) << "reopened from another folder";
  EXPECT_EQ(f.Morphing().Width(), 320);
}

TEST_F(EditorSettingsTest, AProjectInAFolderNamedInLatin1IsReopenedAtStart) {
  // The folder name holds the byte E4 in Latin-1 rather than UTF-8; the name must survive writing,
  // freeing and rereading the settings.
  const std::string project = ExampleProjectIn("M\xE4rz");
  {
    TForm1& f = ShownForm();
    ASSERT_TRUE(f.OpenProject(project));
    EXPECT_TRUE(f.close());
  }
  FForm.reset();
  FreeUserSettings();  // read back from the file
  EXPECT_EQ(GetUserSettings()->readString("File", "Current", ""), project);
  TForm1& f = ShownForm();
  EXPECT_EQ(f.Morphing().FileName(), project);
  EXPECT_EQ(f.Morphing().Width(), 320);
}

TEST_F(EditorSettingsTest, ABadByteInTheSettingsIsShownOnceTheWindowIsUp) {
  WriteSettings("\xEF\xBB\xBF[Opt]\r\nPointSize=2\r\n[File]\r\nProjDir=/p/M\xE4rz/\r\n");
  ShowAfterSettings(OpenEditorSettings());
  EXPECT_EQ(FDialogs.Texts(Kind::Information),
            std::vector<std::string>{"Die Einstellungsdatei\r" + SettingsFile() +
                                     "\renthält in Zeile 4 ein nicht interpretierbares Zeichen.\r"
                                     "Die Zeile wurde als Windows-1252 gelesen."});
  EXPECT_EQ(GetUserSettings()->readInteger("Opt", "PointSize", 0), 2) << "the rest is read";
}

TEST_F(EditorSettingsTest, AnUnreadableSettingsFileIsShownAndLeftAlone) {
  const test::TTempDir dir;  // folders everybody may enter
  const test::TScopedEnv config("XDG_CONFIG_HOME", dir.Path("config"));
  const std::string bytes = "\xEF\xBB\xBF[Opt]\r\nPointSize=2\r\n";
  WriteSettings(bytes);
  // No permissions at all; root ignores them, hence the switch to nobody around the open.
  fs::permissions(SettingsFile(), fs::perms::none);
  std::string problem;
  {
    const TAsNobody nobody;
    if (!nobody.Possible()) GTEST_SKIP() << "no user without access to the file";
    problem = OpenEditorSettings();
  }
  // When opening fails no settings object exists, and the window still comes up to report the
  // problem.
  EXPECT_EQ(CurrentUserSettings(), nullptr) << "the editor runs without settings";
  TForm1& f = ShowAfterSettings(problem);
  const std::vector<std::string> shown = FDialogs.Texts(Kind::Information);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Die Datei \r" + SettingsFile() + "\rkann nicht geöffnet werden (13)\r" +
                          "Die Einstellungen werden in dieser Sitzung weder gelesen noch "
                          "gespeichert.");
  EXPECT_TRUE(f.close());
  FForm.reset();
  FreeUserSettings();
  // Read rights come back only for checking that the bytes are exactly those written: the session
  // neither changed nor replaced the file.
  fs::permissions(SettingsFile(), fs::perms::owner_read);
  EXPECT_EQ(test::ReadFile(SettingsFile()), bytes);
}

}  // namespace
}  // namespace qv
