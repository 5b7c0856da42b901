// SPDX-License-Identifier: GPL-3.0-or-later
// The editor keeps the user's work: a file that cannot be opened leaves the open morphing as it
// was (and a later Ctrl+S writes that morphing), a background picture that cannot be decoded
// neither stops the start nor enters the project through the settings dialog, and "Ja" to the
// save question of an unnamed morphing leads to the save-as dialog.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <functional>

#include "CommandTestTools.h"
#include "EditorFixture.h"
#include "FormOpt.h"
#include "HistoryComboBox.h"
#include "Ini.h"

namespace qv {
namespace {

using KeepingWorkTest = EditorTest;
using Kind = TScriptedDialogs::TKind;

void WriteAll(const std::string& file, const std::string& bytes) {
  QFile f(QString::fromStdString(file));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), qint64(bytes.size()));
}

// Runs the recent-file command whose entry names fileName.
void OpenRecent(TForm1& f, const std::string& fileName) {
  for (QAction* a : f.MenuFile->actions())
    if (a->property("qvText").toString().endsWith(QString::fromStdString(fileName))) {
      f.HandleMenuCommand(a->property("qvCommand").toInt());
      return;
    }
  ADD_FAILURE() << "no recent-file entry for " << fileName;
}

// The ways of opening a file into the morphing; each is preceded by the save question.
// proceeds: the question will let the command go on (its own dialog then comes up).
struct TOpenPath {
  const char* Name;
  std::function<void(TForm1&, const std::string&, bool proceeds)> Open;
};

std::vector<TOpenPath> OpenPaths(TScriptedDialogs& dialogs) {
  return {
      {"Ablegen",
       [](TForm1& f, const std::string& fn, bool) {
         f.OpenDroppedFiles({QString::fromStdString(fn)});
       }},
      {"Öffnen...",
       [&dialogs](TForm1& f, const std::string& fn, bool proceeds) {
         if (proceeds) dialogs.QueueFile(fn);
         f.ActionFileOpen->trigger();
       }},
      {"zuletzt geöffnet", [](TForm1& f, const std::string& fn, bool) { OpenRecent(f, fn); }},
      {"Neues Morphing...",
       [](TForm1& f, const std::string&, bool proceeds) {
         if (proceeds) OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
         f.ActionFileNew->trigger();
       }},
  };
}

TEST_F(KeepingWorkTest, AFileThatIsNoProjectLeavesTheMorphingAsItWas) {
  const std::string project = CopyExample(FDir);
  const std::string text = FDir.filePath("notiz.qvp").toStdString();
  WriteAll(text, "Das ist kein Projekt.\n");
  const std::string picture = FDir.filePath("ende.bmp").toStdString();
  for (const TOpenPath& path : OpenPaths(FDialogs)) {
    if (path.Name == std::string("Neues Morphing...")) continue;  // opens no file
    for (const std::string& wrong : {picture, text}) {
      FForm.reset();
      // Both files in the recent-file list, the project on top.
      GetUserSettings()->writeString("FileHist", "F1", wrong);
      GetUserSettings()->writeString("File", "Current", "");
      TForm1& f = ShownForm();
      ASSERT_TRUE(f.OpenProject(project));
      TMorphing& m = f.Morphing();
      m.AppendTriangle({0, 1, 2});  // an unsaved change
      const TAngleArray points = m.Source1().Angles();
      const int32_t triangles = m.TriangleCount();
      const std::string bytes = ReadAll(project);
      FDialogs.ClearShown();
      FDialogs.QueueSave(TSaveAnswer::No);
      path.Open(f, wrong, true);
      EXPECT_EQ(FDialogs.Texts(Kind::Information),
                std::vector<std::string>{wrong + "\rist keine Morphing-Datei"})
          << path.Name;
      EXPECT_EQ(m.FileName(), project) << path.Name;
      EXPECT_EQ(m.Source1().Angles(), points) << path.Name;
      EXPECT_EQ(m.TriangleCount(), triangles) << path.Name;
      EXPECT_EQ(m.Source2().SourceImageName(), FDir.filePath("ende.bmp").toStdString());
      EXPECT_TRUE(m.Modified()) << path.Name;
      EXPECT_EQ(f.windowTitle(), "Quorvel - Morphing: example.qvp") << path.Name;
      EXPECT_EQ(HistoryEntries(f).front(), "&1 " + project) << path.Name;
      EXPECT_EQ(ReadAll(project), bytes) << path.Name;
      // Ctrl+S writes the morphing the user still sees, with nothing lost.
      f.ApplicationIdle();
      f.ActionFileSave->trigger();
      TMorphing back;
      ASSERT_TRUE(back.LoadFromFile(project));
      EXPECT_EQ(back.Source1().Angles(), points) << path.Name;
      EXPECT_EQ(back.TriangleCount(), triangles) << path.Name;
    }
  }
}

TEST_F(KeepingWorkTest, AFileThatIsNoProjectOnTheCommandLineKeepsTheReopenedProject) {
  const std::string project = CopyExample(FDir);
  GetUserSettings()->writeString("File", "Current", project);
  const std::string text = FDir.filePath("notiz.qvp").toStdString();
  WriteAll(text, "Das ist kein Projekt.\n");
  FDialogs.ClearShown();
  TForm1& g = ShownForm({QString::fromStdString(text)});
  EXPECT_EQ(FDialogs.Texts(Kind::Information),
            std::vector<std::string>{text + "\rist keine Morphing-Datei"});
  TMorphing example;
  ASSERT_TRUE(example.LoadFromFile(project));
  EXPECT_EQ(g.Morphing().FileName(), project);
  EXPECT_EQ(g.Morphing().Source1().Angles(), example.Source1().Angles());
  EXPECT_EQ(g.Morphing().TriangleCount(), example.TriangleCount());
  EXPECT_FALSE(g.Morphing().Modified());
}

// The example project with a broken JPEG (its marker, then no image) as background picture.
std::string ProjectWithCutBackground(const QTemporaryDir& dir) {
  const std::string project = CopyExample(dir);
  const std::string cut = dir.filePath("kaputt.jpg").toStdString();
  WriteAll(cut, "\xFF\xD8\xFF\xE0" + std::string(40, 'x'));
  {
    TIni ini(project);
    ini.WriteBool("Opt", "withBG", true);
    ini.WriteInteger("Opt", "BGType", bg_Pict);
    ini.WriteString("Opt", "BGPict", "kaputt.jpg");
  }
  return project;
}

TEST_F(KeepingWorkTest, AnUndecodableBackgroundDoesNotStopTheStart) {
  const std::string project = ProjectWithCutBackground(FDir);
  GetUserSettings()->writeString("File", "Current", project);
  TForm1* f = nullptr;
  EXPECT_NO_THROW(f = &ShownForm());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Morphing().FileName(), project);
  TMorphing example;
  ASSERT_TRUE(example.LoadFromFile(ExampleFile("example.qvp")));
  EXPECT_EQ(f->Morphing().Source1().Angles(), example.Source1().Angles());
  EXPECT_EQ(f->Morphing().BackGround().BGPictureName(), FDir.filePath("kaputt.jpg").toStdString());
  const std::vector<std::string> infos = FDialogs.Texts(Kind::Information);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_NE(infos[0].find("kaputt.jpg"), std::string::npos);
  EXPECT_TRUE(infos[0].ends_with("\rDer Hintergrund bleibt schwarz."));
  EXPECT_TRUE(FDialogs.Texts(Kind::Error).empty());
}

TEST_F(KeepingWorkTest, AnUndecodableBackgroundChosenInTheSettingsIsNotTaken) {
  ProjectWithCutBackground(FDir);  // for its picture
  TForm1& f = ShownForm();
  ASSERT_TRUE(f.OpenProject(CopyExample(FDir, "ohne.qvp")));
  const std::string bytes = ReadAll(FDir.filePath("ohne.qvp").toStdString());
  FDialogs.ClearShown();
  OnNextModal([&](QWidget* w) {
    auto* dlg = static_cast<TFormSettings*>(w);
    dlg->CheckBoxWithBG->setChecked(true);
    dlg->ComboBoxBgType->setCurrentIndex(bg_Pict);
    dlg->HistoryComboBoxBgFileName->SetText(FDir.filePath("kaputt.jpg").toStdString());
    dlg->accept();
  });
  f.ActionSettings->trigger();
  const std::vector<std::string> infos = FDialogs.Texts(Kind::Information);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_NE(infos[0].find("kaputt.jpg"), std::string::npos);
  EXPECT_TRUE(FDialogs.Texts(Kind::Error).empty());
  EXPECT_EQ(f.Morphing().BackGround().BGPictureName(), "");
  f.ApplicationIdle();
  f.ActionFileSave->trigger();
  EXPECT_NE(ReadAll(FDir.filePath("ohne.qvp").toStdString()), bytes) << "the rest was taken";
  EXPECT_EQ(TIni(FDir.filePath("ohne.qvp").toStdString()).ReadString("Opt", "BGPict", ""), "");
  TMorphing back;
  EXPECT_TRUE(back.LoadFromFile(FDir.filePath("ohne.qvp").toStdString()));
  EXPECT_EQ(back.BackGround().BgType(), bg_Pict);
}

// "Ja" to the save question of an unnamed morphing asks for a name; cancelling that dialog
// cancels the command, a name saves the morphing and the command goes on.
TEST_F(KeepingWorkTest, YesForAnUnnamedMorphingLeadsToSaveAs) {
  const std::string project = CopyExample(FDir);
  const std::string saved = FDir.filePath("gerettet.qvp").toStdString();
  for (const TOpenPath& path : OpenPaths(FDialogs)) {
    FForm.reset();
    QFile::remove(QString::fromStdString(saved));
    GetUserSettings()->writeString("FileHist", "F1", project);
    GetUserSettings()->writeString("File", "Current", "");
    ShownForm();
    TMorphing& m = PicturesMorphing(mm_Points);
    TForm1& f = Form();
    ASSERT_TRUE(m.FileName().empty());
    m.AddPoint(m.Source1(), {10, 10});
    ASSERT_TRUE(m.Modified());
    const int32_t points = m.AngleCount();

    FDialogs.QueueSave(TSaveAnswer::Yes);
    FDialogs.QueueFile("");  // the save-as dialog, cancelled
    const size_t fileDialogs = FDialogs.FileDialogs().size();
    path.Open(f, project, false);
    ASSERT_EQ(FDialogs.FileDialogs().size(), fileDialogs + 1) << path.Name;
    EXPECT_EQ(FDialogs.FileDialogs().back().Title, "Quorvel-Projekt speichern") << path.Name;
    EXPECT_TRUE(m.FileName().empty()) << path.Name;
    EXPECT_EQ(m.AngleCount(), points) << path.Name;
    EXPECT_TRUE(m.Modified()) << path.Name;

    FDialogs.QueueSave(TSaveAnswer::Yes);
    FDialogs.QueueFile(saved);
    FDialogs.QueueSave(TSaveAnswer::No);  // no copies of the pictures
    path.Open(f, project, true);
    TMorphing back;
    ASSERT_TRUE(back.LoadFromFile(saved)) << path.Name;
    EXPECT_EQ(back.AngleCount(), points) << path.Name;
    EXPECT_NE(m.FileName(), saved) << path.Name << ": the command went on";
  }
}

}  // namespace
}  // namespace qv
