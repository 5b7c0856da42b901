// SPDX-License-Identifier: GPL-3.0-or-later
// The project commands of the main window: a new morphing through the settings dialog, save as
// with and without copying the pictures, the proposed names, the aspect-ratio question, the
// picture choice, the export commands and the save question before handing the project out.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QToolButton>

#include "PictureFile.h"
#include "CommandTestTools.h"
#include "EditorFixture.h"
#include "FormOpt.h"
#include "HistoryComboBox.h"

namespace qv {
namespace {

using ProjectCommandsTest = EditorTest;
using Kind = TScriptedDialogs::TKind;

// The example project with its pictures in folder (with trailing "/").
std::string ExampleProjectIn(const std::string& folder) {
  // Overwriting lets repeated calls restore the same folder, and owner read and write make each
  // copy writable whatever the example files' permissions are, so later overwrites in the folder
  // are not blocked.
  std::filesystem::create_directories(folder);
  for (const char* f : {"anfang.bmp", "ende.bmp", "example.qvp"}) {
    std::filesystem::copy_file(ExampleFile(f), folder + f,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(folder + f, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_write);
  }
  // The returned project refers to anfang.bmp and ende.bmp in the same folder.
  return folder + "example.qvp";
}

TEST_F(ProjectCommandsTest, NewAsksFirstAndTakesTheSizeChosenInTheDialog) {
  TForm1& f = ShownForm();
  TMorphing& m = PicturesMorphing(mm_Net, 400, 300);
  m.AddPoint(m.Source1(), {10, 10});
  ASSERT_TRUE(m.Modified());
  // A modified morphing asks to save first; Cancel aborts the whole command before the settings
  // dialog opens.
  FDialogs.QueueSave(TSaveAnswer::Cancel);
  f.ActionFileNew->trigger();
  EXPECT_EQ(m.AngleCount(), 1) << "cancelled: nothing changes";
  EXPECT_EQ(m.Width(), 400);

  // "No" discards the changes and opens the settings dialog on the morphing page.
  FDialogs.QueueSave(TSaveAnswer::No);
  int page = -1;
  OnNextModal([&](QWidget* w) {
    auto* dlg = static_cast<TFormSettings*>(w);
    page = dlg->ActivePage();
    dlg->ComboBoxFormat->setCurrentIndex(4);  // "HD 720p (1280 x 720)"
    dlg->ComboBoxFormatChange();
    dlg->accept();
  });
  f.ActionFileNew->trigger();
  EXPECT_EQ(page, TFormSettings::pgMorphing);
  // The format changes the size and proportions while a point exists, yet a new morphing asks no
  // aspect question.
  EXPECT_TRUE(FDialogs.Texts(Kind::YesNo).empty()) << "no aspect question for a new morphing";
  EXPECT_EQ(m.Width(), 1280);
  EXPECT_EQ(m.Height(), 720);
  EXPECT_EQ(m.AngleCount(), 0);
  // A new morphing has no file name, is unmodified, starts in picture-selection mode with blending
  // and automatic zoom, and the title shows an empty name.
  EXPECT_TRUE(m.FileName().empty());
  EXPECT_FALSE(m.Modified());
  EXPECT_EQ(m.MorphMode(), mm_ImgSel);
  EXPECT_TRUE(f.SpeedButtonBlend->isChecked());
  EXPECT_TRUE(f.AutoZoom());
  EXPECT_EQ(f.LabelPictSize->text(), "Zielgröße: 1280 x 720");
  EXPECT_EQ(f.windowTitle(), "Quorvel - Morphing: ");

  // Cancelling the dialog keeps the morphing.
  m.AddPoint(m.Source1(), {5, 5});
  FDialogs.QueueSave(TSaveAnswer::No);
  // Rejecting the settings dialog after "No" still keeps the morphing and its new point.
  OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  f.ActionFileNew->trigger();
  EXPECT_EQ(m.AngleCount(), 1);
}

TEST_F(ProjectCommandsTest, SaveAsAsksToCopyThePicturesIntoAnotherFolder) {
  // The answers are consumed in order: the copy question comes first unless the target is the
  // project's own folder A, then per-picture questions where a file already exists.
  struct Case {
    const char* folder;                 // below the test folder; "A" is the project's own
    std::vector<TSaveAnswer> answers;   // copy question, then the questions per picture
    bool existingStart;                 // the folder holds another anfang.bmp already
    bool saved;
    const char* startFolder;            // where the start picture is referred to afterwards
    bool startCopied;                   // the folder's anfang.bmp is the project's picture
  } cases[] = {
      {"A", {}, false, true, "A", true},
      {"B", {TSaveAnswer::No}, false, true, "A", false},
      {"C", {TSaveAnswer::Yes}, false, true, "C", true},
      {"D", {TSaveAnswer::Yes, TSaveAnswer::No, TSaveAnswer::Yes}, true, true, "D", false},
      {"E", {TSaveAnswer::Yes, TSaveAnswer::No, TSaveAnswer::No}, true, true, "A", false},
      {"F", {TSaveAnswer::Yes, TSaveAnswer::Yes}, true, true, "F", true},
      {"G", {TSaveAnswer::Yes, TSaveAnswer::Cancel}, true, false, "A", false},
      {"H", {TSaveAnswer::Cancel}, false, false, "A", false},
  };
  const std::string base = FDir.path().toStdString() + "/";
  TForm1& f = ShownForm();
  const std::string original = ReadAll(ExampleFile("anfang.bmp"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // Each case starts from a freshly copied project in A, so an earlier case's copies or
    // references cannot leak into it.
    const std::string project = ExampleProjectIn(base + "A/");
    f.OpenProject(project);
    const std::string folder = base + c.folder + "/";
    std::filesystem::create_directories(folder);
    if (c.existingStart) {
      QFile other(QString::fromStdString(folder + "anfang.bmp"));
      ASSERT_TRUE(other.open(QIODevice::WriteOnly));
      // Text that differs from the picture, so a copy over it can be told apart by its contents.
      other.write("not the picture");
    }
    FDialogs.ClearShown();
    for (TSaveAnswer a : c.answers) FDialogs.QueueSave(a);
    const std::string target = folder + "Neu.qvp";
    FDialogs.QueueFile(target);
    EXPECT_EQ(f.SaveProjectAs(), c.saved);
    EXPECT_EQ(FDialogs.Texts(Kind::SaveQuestion).size(), c.answers.size());
    if (!c.answers.empty()) {
      EXPECT_EQ(FDialogs.Texts(Kind::SaveQuestion).front(),
                "Sollen auch die Ausgangsbilder in den Ordner\r" + folder + "\rkopiert werden?");
    }
    if (c.existingStart && c.answers.size() > 1) {
      EXPECT_EQ(FDialogs.Texts(Kind::SaveQuestion)[1],
                "Die Datei\r" + folder + "anfang.bmp\rexistiert bereits.\r\r" +
                    "Soll sie überschrieben werden?");
    }
    EXPECT_EQ(std::filesystem::exists(target), c.saved);
    EXPECT_EQ(f.Morphing().Source1().SourceImageName(),
              base + c.startFolder + "/anfang.bmp");
    // In A the folder's anfang.bmp is the original copy anyway, so the comparison would prove
    // nothing.
    if (std::string(c.folder) != "A") {
      EXPECT_EQ(ReadAll(folder + "anfang.bmp") == original, c.startCopied);
    }
    if (c.saved) {
      EXPECT_EQ(f.Morphing().FileName(), target);
      EXPECT_EQ(f.windowTitle(), "Quorvel - Morphing: Neu.qvp");
      // The stored project folder keeps its trailing slash.
      EXPECT_EQ(GetUserSettings()->readString("File", "ProjDir", ""), folder);
    }
  }
}

// "OK" in the settings dialog without a change leaves the project as it was: still frames and
// a transition that are no whole seconds, a background, an odd field order.
TEST_F(ProjectCommandsTest, SettingsConfirmedWithoutAChangeChangeNothing) {
  const std::string folder = FDir.path().toStdString() + "/odd/";
  const std::string project = ExampleProjectIn(folder);
  {
    TMorphing m;
    ASSERT_TRUE(m.LoadFromFile(project));
    m.SetStillImagesAtStart(1);
    m.SetStillImagesAtEnd(37);
    m.SetFramesMorph(101);
    m.SetFramesPerSecond(30);
    m.SetInterlaceType(it_LowerFirst);
    m.SetSmoothAtEnd(false);
    m.SetwithBG(true);
    m.BackGround().SetWidth(333);
    m.BackGround().SetHeight(222);
    m.BackGround().SetBGColor(RGB(1, 2, 3));
    m.SaveToFile(project);
  }
  TForm1& f = ShownForm();
  ASSERT_TRUE(f.OpenProject(project));
  // Saved after opening, since the window itself sets the zoom; the baseline is the project as
  // shown, not as loaded.
  f.Morphing().SaveToFile(folder + "vorher.qvp");  // as shown (the window sets its zoom)
  // The menu entry and the size label, each twice: the dialog keeps its own state between uses.
  for (QAction* command : {f.ActionSettings, f.ActionSettings}) {
    OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    command->trigger();
    EXPECT_FALSE(f.Morphing().Modified());
    EXPECT_EQ(f.Morphing().StillImagesAtStart(), 1);
  }
  for (int i = 0; i < 2; ++i) {
    OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    QTest::mouseClick(f.LabelPictSize, Qt::LeftButton);
    EXPECT_FALSE(f.Morphing().Modified());
  }
  f.Morphing().SaveToFile(folder + "nachher.qvp");
  // Byte-identical files show that no setting changed, including the odd frame counts and the
  // background.
  EXPECT_EQ(ReadAll(folder + "nachher.qvp"), ReadAll(folder + "vorher.qvp"));
}

TEST_F(ProjectCommandsTest, ProposedNamesCountFromMorph00) {
  const std::string dir = FDir.path().toStdString() + "/";
  GetUserSettings()->writeString("File", "ProjDir", dir);
  TForm1& f = ShownForm();
  // An empty file answer cancels save as, so only the dialog's proposed name is observed.
  auto proposed = [&] {
    FDialogs.QueueFile("");
    EXPECT_FALSE(f.SaveProjectAs());
    return FDialogs.FileDialogs().back().FileName;
  };
  EXPECT_EQ(proposed(), dir + "Morph.qvp");
  const TFileDialog& dlg = FDialogs.FileDialogs().back();
  EXPECT_EQ(dlg.Title, "Quorvel-Projekt speichern");
  EXPECT_EQ(dlg.DefaultExt, ".qvp");
  EXPECT_TRUE(dlg.OverwritePrompt);
  // With Morph.qvp and Morph00.qvp taken, the next free proposal is Morph01.qvp.
  for (const char* name : {"Morph.qvp", "Morph00.qvp"}) {
    QFile file(QString::fromStdString(dir + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(proposed(), dir + "Morph01.qvp");
}

TEST_F(ProjectCommandsTest, AspectRatioQuestionOnlyWhenTheProportionsChangeAndPointsExist) {
  struct Case {
    bool points;
    int32_t w, h;
    bool asks, answer;
    int32_t expectW, expectH;
  } cases[] = {
      {true, 800, 600, false, false, 800, 600},   // d = 0
      {true, 800, 601, true, false, 400, 300},    // d = 400 > m = 300: "Nein" keeps the size
      {true, 800, 601, true, true, 800, 601},
      {false, 800, 601, false, false, 800, 601},  // no points, nothing to spoil
      {true, 401, 300, false, false, 401, 300},   // d = 300 is not above m = 300
  };
  for (const Case& c : cases) {
    // A fresh 400 x 300 morphing without corner points for each case, so only the case's own point
    // can trigger the question.
    TMorphing& m = PicturesMorphing(mm_ImgSel, 400, 300);  // no corner points
    TForm1& f = Form();
    ASSERT_EQ(m.AngleCount(), 0);
    if (c.points) m.AddPoint(m.Source1(), {10, 10});
    FDialogs.ClearShown();
    // An answer is queued only where a question is expected; the assertion below catches an
    // unexpected one.
    if (c.asks) FDialogs.QueueYesNo(c.answer);
    f.ChangeTargetSize(c.w, c.h);
    const std::vector<std::string> asked = FDialogs.Texts(Kind::YesNo);
    ASSERT_EQ(asked.size(), c.asks ? 1u : 0u) << c.w << " x " << c.h;
    if (c.asks) {
      EXPECT_EQ(asked[0],
                "Das Seitenverhältnis soll geändert werden.\rDabei werden bereits gesetzte "
                "Punkte und Dreiecke\rin unpassende Positionen verschoben.\r\rWollen Sie "
                "dennoch die Bildgröße des Morphings ändern?");
    }
    EXPECT_EQ(m.Width(), c.expectW);
    EXPECT_EQ(m.Height(), c.expectH);
    // The label is checked only where the size changed; with "Nein" it keeps 400 x 300.
    if (c.expectW != 400) {
      EXPECT_EQ(f.LabelPictSize->text().toStdString(),
                "Zielgröße: " + std::to_string(c.w) + " x " + std::to_string(c.h));
    }
  }
}

TEST_F(ProjectCommandsTest, SettingsCommandAndSizeLabelOpenTheirPages) {
  TForm1& f = ShownForm();
  TMorphing& m = PicturesMorphing(mm_Net, 400, 300);
  m.SetModified(false);
  int page = -1;
  // The settings command opens the morphing page, and Cancel leaves the morphing unmodified.
  OnNextModal([&](QWidget* w) {
    page = static_cast<TFormSettings*>(w)->ActivePage();
    static_cast<QDialog*>(w)->reject();
  });
  f.ActionSettings->trigger();
  EXPECT_EQ(page, TFormSettings::pgMorphing);
  EXPECT_FALSE(m.Modified()) << "Cancel leaves the morphing alone";

  // The size label opens the page with the size, with or without the page "Hintergrund".
  for (bool withBG : {false, true}) {
    m.SetwithBG(withBG);
    m.SetModified(false);
    bool sizeShown = false;
    OnNextModal([&](QWidget* w) {
      auto* dlg = static_cast<TFormSettings*>(w);
      page = dlg->ActivePage();
      // The size panel must be visible on the morphing page whether or not the background page
      // exists.
      sizeShown = dlg->PanelSize->isVisible();
      // A different frame rate in each round, so the assertion cannot pass on a value left from
      // the round before.
      dlg->ComboBoxFPS->setCurrentText(withBG ? "24" : "30");
      dlg->ComboBoxFPSChange();
      dlg->accept();
    });
    QTest::mouseClick(f.LabelPictSize, Qt::LeftButton);
    EXPECT_EQ(page, TFormSettings::pgMorphing) << withBG;
    EXPECT_TRUE(sizeShown) << withBG;
    EXPECT_EQ(m.FramesPerSecond(), withBG ? 24 : 30);
    EXPECT_TRUE(m.Modified());
    EXPECT_EQ(f.LabelPictSize->text(), "Zielgröße: 400 x 300");
  }
}

TEST_F(ProjectCommandsTest, ASizeChangeInTheSettingsDialogAsksAboutTheAspectRatio) {
  TForm1& f = ShownForm();
  // Corner points exist here, so a width-only change with the aspect lock off changes the
  // proportions and asks.
  TMorphing& m = PicturesMorphing(mm_Points, 400, 300);  // with corner points
  for (bool answer : {false, true}) {
    FDialogs.ClearShown();
    FDialogs.QueueYesNo(answer);
    OnNextModal([](QWidget* w) {
      auto* dlg = static_cast<TFormSettings*>(w);
      dlg->CheckBoxAspect->setChecked(false);
      dlg->HistoryComboBoxWidth->SetText("800");
      dlg->HistoryComboBoxWidthChange();
      dlg->accept();
    });
    f.ActionSettings->trigger();
    ASSERT_EQ(FDialogs.Texts(Kind::YesNo).size(), 1u) << answer;
    EXPECT_EQ(m.Width(), answer ? 800 : 400) << "\"Nein\" keeps the size";
    EXPECT_EQ(m.Height(), 300);
  }
}

TEST_F(ProjectCommandsTest, PicturesAreChosenForTheMenuEntryOrThePaneOfThePopupMenu) {
  TForm1& f = ShownForm();
  TMorphing& m = PicturesMorphing(mm_Net, 400, 300);
  // Source1 opens a picture dialog with filter index 10 and stores the picture's folder under
  // File/ImgDir.
  FDialogs.QueueFile(ExampleFile("ende.bmp"));
  f.ActionSource1->trigger();
  const TFileDialog& dlg = FDialogs.FileDialogs().back();
  EXPECT_EQ(dlg.Title, "Bild auswählen");
  EXPECT_EQ(dlg.FilterIndex, 10);
  EXPECT_EQ(dlg.Kind, TFileDialogKind::PictureOpen);
  EXPECT_EQ(m.Source1().SourceImageName(), ExampleFile("ende.bmp"));
  EXPECT_EQ(GetUserSettings()->readString("File", "ImgDir", ""), ExampleFile(""));

  // Popup index 2 directs the pane command to the second picture; its dialog starts in the stored
  // picture folder.
  f.SetPopupSourceIndex(2);
  FDialogs.QueueFile(ExampleFile("anfang.bmp"));
  f.ActionPanePicture->trigger();
  EXPECT_EQ(FDialogs.FileDialogs().back().InitialDir, ExampleFile(""));
  EXPECT_EQ(m.Source2().SourceImageName(), ExampleFile("anfang.bmp"));

  FDialogs.QueueFile("");
  f.ActionSource2->trigger();
  EXPECT_EQ(m.Source2().SourceImageName(), ExampleFile("anfang.bmp")) << "cancelled";

  m.SetModified(false);
  // Backwards swaps the two pictures and marks the morphing modified.
  f.ActionBackwards->trigger();
  EXPECT_EQ(m.Source1().SourceImageName(), ExampleFile("anfang.bmp"));
  EXPECT_EQ(m.Source2().SourceImageName(), ExampleFile("ende.bmp"));
  EXPECT_TRUE(m.Modified());
}

TEST_F(ProjectCommandsTest, FrameAndSectionExportThroughTheCommands) {
  TForm1& f = ShownForm();
  PicturesMorphing(mm_Net, 400, 300);
  const std::string dir = FDir.path().toStdString() + "/";
  FDialogs.QueueFile(dir + "frame.bmp");
  f.ActionFrameSave->trigger();
  EXPECT_EQ(GetUserSettings()->readString("File", "FrameDir", ""), dir);
  TBitmap frame;
  DecodePicture(dir + "frame.bmp", frame);
  EXPECT_EQ(frame.Width(), 400);
  EXPECT_EQ(frame.Height(), 300);
  // The upper-case extension still yields a JPEG, recognised by its leading FF D8 marker.
  FDialogs.QueueFile(dir + "frame.JPG");
  f.ActionFrameSave->trigger();
  EXPECT_EQ(ReadAll(dir + "frame.JPG").substr(0, 2), "\xFF\xD8");

  // The section export of pane 2 saves a 400 pixel wide picture and stores its folder under
  // File/PictSaveDir.
  f.SetPopupSourceIndex(2);
  FDialogs.QueueFile(dir + "section.bmp");
  f.ActionPaneSaveRect->trigger();
  TBitmap section;
  DecodePicture(dir + "section.bmp", section);
  EXPECT_EQ(section.Width(), 400);
  EXPECT_EQ(GetUserSettings()->readString("File", "PictSaveDir", ""), dir);
  // The frame export's dialog keeps what the section export set.
  FDialogs.QueueFile("");
  f.ActionFrameSave->trigger();
  EXPECT_EQ(FDialogs.FileDialogs().back().Title, "Bild(ausschnitt) speichern");
  EXPECT_EQ(FDialogs.FileDialogs().back().Filter, "*.bmp|*.bmp");
}

TEST_F(ProjectCommandsTest, SaveQuestionBeforeHandingTheProjectOut) {
  TForm1& f = ShownForm();
  TMorphing& m = PicturesMorphing(mm_Net, 400, 300);
  m.AddPoint(m.Source1(), {10, 10});
  // Cancel at the save question keeps the project from being handed out.
  FDialogs.QueueSave(TSaveAnswer::Cancel);
  EXPECT_FALSE(f.QuerySaveBoth());
  EXPECT_EQ(FDialogs.Texts(Kind::SaveQuestion).back(),
            "Der momentane Bearbeitungszustand des Morphings ist noch nicht gespeichert.\r"
            "Jetzt speichern?");
  // "No" hands the project out unsaved; it stays modified.
  FDialogs.QueueSave(TSaveAnswer::No);
  EXPECT_TRUE(f.QuerySaveBoth());
  EXPECT_TRUE(m.Modified());
  // "Ja" without a name offers save as; cancelling that cancels.
  FDialogs.QueueSave(TSaveAnswer::Yes);
  FDialogs.QueueFile("");
  EXPECT_FALSE(f.QuerySaveBoth());
  const std::string file = FDir.path().toStdString() + "/Gesicht.qvp";
  // "Yes" without a name opens save as; the extra "No" answers its question about copying the
  // pictures.
  FDialogs.QueueSave(TSaveAnswer::Yes);
  FDialogs.QueueFile(file);
  FDialogs.QueueSave(TSaveAnswer::No);  // no copies of the pictures
  EXPECT_TRUE(f.QuerySaveBoth());
  EXPECT_EQ(m.FileName(), file);
  EXPECT_FALSE(m.Modified());
  EXPECT_TRUE(std::filesystem::exists(file));
  FDialogs.ClearShown();
  // Once saved, no question is asked and the project is handed out.
  EXPECT_TRUE(f.QuerySaveBoth());
  EXPECT_TRUE(FDialogs.Shown().empty()) << "saved: no question";
  // The text-editor command asks first; Cancel hands nothing out.
  m.SetModified(true);
  FDialogs.QueueSave(TSaveAnswer::Cancel);
  // Cancel at the question stops the text-editor command; exactly one question was asked.
  f.ActionTibo->trigger();
  EXPECT_EQ(FDialogs.Texts(Kind::SaveQuestion).size(), 1u);
}

}  // namespace
}  // namespace qv
