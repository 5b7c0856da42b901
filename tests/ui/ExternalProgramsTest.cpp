// SPDX-License-Identifier: GPL-3.0-or-later
// Starting other programs: the text editor Tibo, the desktop's default text editor by its
// desktop entry, and the desktop's program for a file type.
#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <cstdlib>
#include <filesystem>

#include "CommandTestTools.h"
#include "ExternalPrograms.h"
#include "FrameExport.h"
#include "Morph.h"
#include "MorphForm.h"

namespace qv {

// Receives what the program hands to the desktop instead of the desktop.
class TUrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> Urls;
 public slots:
  // Appends each URL in the order received; QDesktopServices calls the slot by its name "Open".
  void Open(const QUrl& url) { Urls << url; }
};

namespace {

// Sets an environment variable for the lifetime of the object.
class TEnvScope {
 public:
  // Remembers whether and how the variable was set, then overwrites it.
  TEnvScope(const char* name, const std::string& value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old, FHadOld = true;
    setenv(name, value.c_str(), 1);
  }
  // Restores the earlier value, or removes the variable if it had none.
  ~TEnvScope() {
    if (FHadOld)
      setenv(FName, FOld.c_str(), 1);
    else
      unsetenv(FName);
  }

 private:
  // Only the pointer is kept, so the name must live as long as the scope; the tests pass string
  // literals.
  const char* FName;
  std::string FOld;
  bool FHadOld = false;
};

class ExternalProgramsTest : public CommandTest {
 protected:
  // An executable shell script in the folder bin of the scratch folder.
  void Script(const std::string& name, const std::string& body) {
    std::filesystem::create_directories(Dir() + "bin");
    const std::string path = Dir() + "bin/" + name;
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The shebang line lets the script run as a program.
    f.write(("#!/bin/sh\n" + body + "\n").c_str());
    f.close();
    // owner_all grants read, write and execute to the owner, making the script executable.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  // A program that writes its arguments, one a line, into the file record.
  void Recorder(const std::string& name) {
    // The arguments go to record.tmp and are renamed to record only when complete, so Recorded
    // never reads a half-written file.
    Script(name, "for a in \"$@\"; do echo \"$a\"; done > '" + Dir() + "record.tmp' && mv '" +
                     Dir() + "record.tmp' '" + Dir() + "record'");
  }
  std::string Recorded() {
    const std::string file = Dir() + "record";
    // Waits up to 5 seconds for the program; without the file the result is "(none)", which fails
    // the comparison with a readable value.
    if (!QTest::qWaitFor([&] { return std::filesystem::exists(file); }, 5000)) return "(none)";
    QFile f(QString::fromStdString(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
  }
  // Only the scratch programs and the shell's own folders are on PATH.
  TEnvScope PathScope() { return TEnvScope("PATH", Dir() + "bin:/usr/bin:/bin"); }
};

TEST_F(ExternalProgramsTest, TiboOnThePathGetsTheFileName) {
  Recorder("tibo");
  TEnvScope path = PathScope();
  EXPECT_EQ(FindTiboProgram(), Dir() + "bin/tibo");
  // The name with a space must arrive as one argument, which the single line in the record shows.
  EXPECT_TRUE(OpenInTextEditor(Dir() + "my project.qvp"));
  EXPECT_EQ(Recorded(), Dir() + "my project.qvp\n");
}

TEST_F(ExternalProgramsTest, WithoutTiboTheDefaultTextEditorOfTheDesktopIsStarted) {
  Recorder("editor");
  // The scratch xdg-mime answers only the query for the default text/plain program, naming the
  // desktop entry written below.
  Script("xdg-mime", "[ \"$*\" = \"query default text/plain\" ] && echo qvtest-editor.desktop");
  std::filesystem::create_directories(Dir() + "data/applications");
  {
    QFile f(QString::fromStdString(Dir() + "data/applications/qvtest-editor.desktop"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Exec carries an extra option before %F, and a second section has its own Exec; the expected
    // record shows that the main entry's command runs with %F replaced by the file.
    f.write(("[Desktop Entry]\nType=Application\nName=Editor\nExec=" + Dir() +
             "bin/editor --new %F\n[Desktop Action other]\nExec=nothing\n")
                .c_str());
  }
  TEnvScope path = PathScope();
  TEnvScope data("XDG_DATA_HOME", Dir() + "data");
  // Tibo is not on the restricted PATH, so the desktop's default editor is used.
  EXPECT_EQ(FindTiboProgram(), "");
  EXPECT_TRUE(OpenInTextEditor(Dir() + "p.qvp"));
  EXPECT_EQ(Recorded(), "--new\n" + Dir() + "p.qvp\n");
}

TEST_F(ExternalProgramsTest, NoEditorAtAllOrNoFileStartsNothing) {
  // xdg-mime fails, so there is no default editor either and opening reports false.
  Script("xdg-mime", "exit 4");
  TEnvScope path = PathScope();
  EXPECT_FALSE(OpenInTextEditor(Dir() + "p.qvp"));
  // Even with Tibo present an empty file name starts nothing; the wait gives a wrongly started
  // program time to write its record.
  Recorder("tibo");
  EXPECT_FALSE(OpenInTextEditor(""));
  QTest::qWait(100);
  EXPECT_FALSE(std::filesystem::exists(Dir() + "record"));
}

// %U, %u, %f and %F become the file; without a file code the file is appended; quotes group words
// and their backslash escapes are removed; %i, %c and %k are dropped and %% gives one percent
// sign; an empty Exec gives no command.
TEST_F(ExternalProgramsTest, DesktopEntryCommandsTakeTheFileForTheirFieldCodes) {
  struct Case {
    const char* exec;
    std::vector<std::string> command;
  } cases[] = {
      {"gedit %U", {"gedit", "/f"}},
      {"kate -b %u", {"kate", "-b", "/f"}},
      {"xed", {"xed", "/f"}},
      {"\"/opt/my editor/ed\" --title \"a \\\"b\\\"\" %f",
       {"/opt/my editor/ed", "--title", "a \"b\"", "/f"}},
      {"ed %i %c %k --x=%%y %F", {"ed", "--x=%y", "/f"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopEntryCommand(c.exec, "/f"), c.command) << c.exec;
}

TEST_F(ExternalProgramsTest, PicturesGoToTheDesktopsProgramForThem) {
  TDesktopWithPrograms desktop;
  TUrlRecorder recorder;
  // The recorder takes every file URL, so no desktop program starts and the URLs can be checked.
  QDesktopServices::setUrlHandler("file", &recorder, "Open");
  TMorphing m;
  m.NewProject("", 40, 30);
  m.Source1().SetSourceImageName(std::string(QUORVEL_SOURCE_DIR) + "/examples/anfang.bmp");
  EditPictureExternally(&m.Source1());
  TFileDialog dlg;
  InitPictureSaveDialog(dlg);
  // The queued name answers the save dialog, and the saved section is then handed to the desktop.
  FDialogs.QueueFile(Dir() + "section.bmp");
  SaveImageSectionAndEdit(dlg, &m.Source1());
  // An empty queued name cancels the dialog.
  FDialogs.QueueFile("");
  SaveImageSectionAndEdit(dlg, &m.Source1());  // cancelled: nothing is opened
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(recorder.Urls.size(), 2);
  EXPECT_EQ(recorder.Urls[0].toLocalFile().toStdString(), m.Source1().SourceImageName());
  EXPECT_EQ(recorder.Urls[1].toLocalFile().toStdString(), Dir() + "section.bmp");
}

TEST_F(ExternalProgramsTest, CommandsSaySoWhenTheDesktopHasNoProgramForTheType) {
  // The desktop knows the types but names no program for them.
  Script("xdg-mime", "[ \"$2\" = filetype ] && echo application/octet-stream; exit 0");
  TEnvScope path = PathScope();
  TUrlRecorder recorder;
  QDesktopServices::setUrlHandler("file", &recorder, "Open");
  const std::string project = Dir() + "p.qvp";
  QFile::copy(QString::fromStdString(std::string(QUORVEL_SOURCE_DIR) + "/examples/example.qvp"),
              QString::fromStdString(project));
  for (const char* name : {"anfang.bmp", "ende.bmp"})
    QFile::copy(QString::fromStdString(std::string(QUORVEL_SOURCE_DIR) + "/examples/" + name),
                QString::fromStdString(Dir() + name));
  // The last video file is stored so that its button has a file to open.
  Settings().writeString("File", "LastAVI", Dir() + "last.avi");
  Settings().writeBool("Opt", "AutoplayInt", false);
  {
    // The form is destroyed at the end of the block, before the handler is removed and the
    // messages are checked.
    TForm1 f;
    ASSERT_TRUE(f.OpenProject(project));
    f.SetPopupSourceIndex(1);
    f.ActionPaneEdit->trigger();  // "Bild extern bearbeiten"
    f.SpeedButtonLastAVI->click();
    f.ActionTibo->trigger();
  }
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_TRUE(recorder.Urls.isEmpty());
  // Each of the three commands gives one error message, in the order they ran, and no URL reaches
  // the handler.
  const std::string none = "\rist kein Programm eingerichtet, das sie öffnen kann.";
  EXPECT_EQ(FDialogs.Texts(TScriptedDialogs::TKind::Error),
            (std::vector<std::string>{
                "Für die Datei\r" + Dir() + "anfang.bmp" + none,
                "Für die Datei\r" + Dir() + "last.avi" + none,
                "Es wurde kein Texteditor gefunden: Tibo ist nicht installiert, und der "
                "Standardeditor für Textdateien fehlt oder braucht ein Terminal."}));
}

}  // namespace
}  // namespace qv

#include "ExternalProgramsTest.moc"
