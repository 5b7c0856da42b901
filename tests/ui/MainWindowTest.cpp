// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <set>

#include "EditorFixture.h"
#include "HistoryComboBox.h"
#include "QtFileMenu.h"

namespace qv {
namespace {

using MainWindowTest = EditorTest;
using Kind = TScriptedDialogs::TKind;

TEST_F(MainWindowTest, CaptionNamesThePageAndTheFile) {
  TForm1& f = Form();
  // Before any UpdateCaption the title is just the program name; the page and file part appear
  // only after it.
  EXPECT_EQ(f.windowTitle(), "Quorvel");
  f.UpdateCaption();
  EXPECT_EQ(f.windowTitle(), "Quorvel - Morphing: ");
  // Only the base name of the path shows in the caption; the folder, spaces and all, is left out.
  f.Morphing().SetFileName("/tmp/a folder/Gesicht.qvp");
  f.UpdateCaption();
  EXPECT_EQ(f.windowTitle(), "Quorvel - Morphing: Gesicht.qvp");
  // The sequence page shows its own name and, with no sequence file, an empty file part.
  f.ShowSequencePage();
  EXPECT_EQ(f.windowTitle(), "Quorvel - MorphSequence: ");
  f.ShowMorphPage();
  EXPECT_EQ(f.windowTitle(), "Quorvel - Morphing: Gesicht.qvp");
}

TEST_F(MainWindowTest, StartWithoutProjectShowsTheSettingsAndTakesTheSizeTheyShow) {
  int page = -1;
  // The fixture calls this with the start-up settings dialog; it records the page shown, and the
  // dialog is then cancelled.
  FAtStart = [&](TFormSettings& dialog) { page = dialog.ActivePage(); };  // then cancelled
  TForm1& f = ShownForm();
  EXPECT_EQ(FSettingsAtStart, 1) << "shown modally, once";
  EXPECT_EQ(page, TFormSettings::pgMorphing);
  EXPECT_TRUE(f.Morphing().FileName().empty());
  // Although the dialog was cancelled, the morphing takes the 810 x 1080 it proposed.
  EXPECT_EQ(f.Morphing().Width(), 810) << "the proposed size";
  EXPECT_EQ(f.Morphing().Height(), 1080);
  EXPECT_FALSE(f.Morphing().Modified());
  EXPECT_EQ(f.LabelPictSize->text(), "Bildgröße:") << "until a size is chosen";
  EXPECT_TRUE(f.AutoZoom());
  EXPECT_EQ(f.Zoom(), f.GetFitZoom());
  // A second activation does not show the dialog again; the counter stays at 1.
  f.FormActivate();
  EXPECT_EQ(FSettingsAtStart, 1) << "only at the first activation";

  // A size typed into the dialog counts also when it is cancelled.
  FForm.reset();
  // The new form gets a fresh counter, so the check below counts only its own start.
  FSettingsAtStart = 0;
  FAtStart = [](TFormSettings& dialog) {
    // With the aspect box cleared, the test expects both typed values, 640 and 360, unchanged.
    dialog.CheckBoxAspect->setChecked(false);
    dialog.HistoryComboBoxWidth->SetText("640");
    dialog.HistoryComboBoxHeight->SetText("360");
  };
  TForm1& g = ShownForm();
  EXPECT_EQ(FSettingsAtStart, 1);
  EXPECT_EQ(g.Morphing().Width(), 640);
  EXPECT_EQ(g.Morphing().Height(), 360);
  EXPECT_EQ(g.FormSettings().MWidth(), 640) << "primed with the new morphing";
}

TEST_F(MainWindowTest, ControlsHaveGermanNamesAndTooltipsAndThePanesTakeTheFocus) {
  TForm1& f = ShownForm();
  std::vector<QWidget*> controls;
  for (QToolButton* b : f.PanelTop->findChildren<QToolButton*>()) controls.push_back(b);
  // At least twelve tool buttons on the top panel must carry names and tooltips.
  ASSERT_GE(controls.size(), 12u);
  for (QWidget* w :
       std::initializer_list<QWidget*>{f.PaintBoxSrc1, f.PaintBoxSrc2, f.PaintBoxTarget,
                                       f.TrackBar1, f.Memo1, f.LabelPictSize, f.Image1})
    controls.push_back(w);
  for (QWidget* w : controls) {
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
  }
  EXPECT_EQ(f.PaintBoxSrc1->accessibleName(), "Anfangsbild");
  EXPECT_EQ(f.PaintBoxTarget->accessibleName(), "Zwischenbild");
  EXPECT_EQ(f.PaintBoxTarget->focusPolicy(), Qt::StrongFocus);
  for (TPaintBox* pane : {f.PaintBoxSrc1, f.PaintBoxSrc2}) {
    Click(pane, QPoint(5, 5));
    EXPECT_EQ(f.focusWidget(), pane) << pane->objectName().toStdString();
  }
  // Tab walks the focus chain through every visible control.
  std::set<QWidget*> reached;
  // Follows the focus chain from the form round to itself and keeps each visible, enabled widget
  // that accepts Tab focus.
  for (QWidget* w = f.nextInFocusChain(); w != &f; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&f) && w->isEnabled())
      reached.insert(w);
  for (QWidget* w : controls) {
    // These show information only and take no focus.
    if (w == f.LabelPictSize || w == f.Image1) continue;   // no controls
    if (!w->isVisibleTo(&f) || !w->isEnabled()) continue;  // Tab passes those by
    EXPECT_TRUE(reached.count(w)) << w->objectName().toStdString() << " not reached by Tab";
  }
  // Space on a tool button reached by Tab is still the window's key: it computes the frame
  // instead of pressing the button.
  QToolButton* button = f.PanelTop->findChildren<QToolButton*>().front();
  button->setFocus();
  int pressed = 0;
  QObject::connect(button, &QToolButton::clicked, [&] { ++pressed; });
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_EQ(pressed, 0);
}

TEST_F(MainWindowTest, HiddenTabsCarryNoCaptionToDraw) {
  // Qt draws the caption of a hidden tab whose page is current above the tab bar.
  TForm1& f = ShownForm();
  f.ShowSequencePage();
  // The sequence tab is hidden, and its text must be empty as well, not only invisible.
  EXPECT_FALSE(f.PageControl1->isTabVisible(1));
  EXPECT_TRUE(f.PageControl1->tabText(1).isEmpty());
  TFormSettings& settings = f.FormSettings();
  // Hiding a settings page clears its caption; showing it again restores "Hintergrund".
  settings.SetPageVisible(TFormSettings::pgBackground, false);
  EXPECT_TRUE(settings.PageControl1->tabText(TFormSettings::pgBackground).isEmpty());
  settings.SetPageVisible(TFormSettings::pgBackground, true);
  EXPECT_EQ(settings.PageControl1->tabText(TFormSettings::pgBackground), "Hintergrund");
}

TEST_F(MainWindowTest, FirstActivationRunsOnceShownEvenWithoutTheFocus) {
  const std::string project = CopyExample(FDir);
  TForm1& f = Form({QString::fromStdString(project)});
  // The window is shown without being activated, so the first-activation work must start from the
  // show itself.
  f.setAttribute(Qt::WA_ShowWithoutActivating);  // as under focus-stealing prevention
  f.show();
  // Polls for up to 2000 ms until the command-line project is open.
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.Morphing().FileName() == project; }, 2000));
  EXPECT_EQ(f.windowTitle(), "Quorvel - Morphing: example.qvp");
  EXPECT_EQ(FSettingsAtStart, 0) << "a project opened: no settings dialog";
}

TEST_F(MainWindowTest, StartReopensCurrentAtTheFitZoom) {
  const std::string project = CopyExample(FDir);
  GetUserSettings()->writeString("File", "Current", project);
  TForm1& f = Form();
  // The stored current project is already open in Form(), before the window is shown.
  EXPECT_EQ(f.Morphing().FileName(), project) << "open before the window shows";
  EXPECT_EQ(f.Morphing().Width(), 320);
  EXPECT_EQ(f.Morphing().MorphMode(), mm_Net);
  EXPECT_EQ(f.windowTitle(), "Quorvel - Morphing: example.qvp");
  ShownForm();
  EXPECT_EQ(f.Morphing().FileName(), project) << "no new morphing at the first activation";
  EXPECT_EQ(f.Zoom(), f.GetFitZoom());
  // Reopening at start leaves the recent-file list with this one project.
  EXPECT_EQ(HistoryEntries(f), std::vector<std::string>{"&1 " + project});
}

TEST_F(MainWindowTest, CommandLineProjectOrSequenceOpensAtTheFirstActivation) {
  const std::string project = CopyExample(FDir);
  {
    TForm1& f = ShownForm({QString::fromStdString(project)});
    EXPECT_EQ(f.Morphing().FileName(), project);
    // The label gives the target size of the example project, 320 x 240.
    EXPECT_EQ(f.LabelPictSize->text(), "Zielgröße: 320 x 240");
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheetMorph);
  }
  FForm.reset();
  const QString sequence = FDir.filePath("Folge.msq");
  QFile s(sequence);
  ASSERT_TRUE(s.open(QIODevice::WriteOnly));
  // A minimal sequence file: only the project section with its type key.
  s.write("[$Project]\r\nType=ZuntMorphSeq\r\n");
  s.close();
  TForm1& f = ShownForm({sequence});
  EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheetMorphSeq)
      << "the sequence page shows although its tab is hidden";
  EXPECT_FALSE(f.PageControl1->isTabVisible(1));
  EXPECT_EQ(f.windowTitle(), "Quorvel - MorphSequence: Folge.msq");
  EXPECT_EQ(HistoryEntries(f).front(), "&1 " + sequence.toStdString());
  // Other files and missing files on the command line are ignored.
  FForm.reset();
  // A bitmap on the command line opens nothing, so the morphing stays unnamed.
  TForm1& g = ShownForm({FDir.filePath("anfang.bmp")});
  EXPECT_TRUE(g.Morphing().FileName().empty());
}

TEST_F(MainWindowTest, CloseQueryAsksBeforeLosingWork) {
  struct Case {
    TSaveAnswer answer;
    bool named;
    // For example {Yes, unnamed, ""}: a save-as dialog comes up, is cancelled, and close returns
    // false.
    const char* saveAsFile;  // nullptr: no save dialog expected; "": cancelled
    bool closes;
  } cases[] = {
      {TSaveAnswer::No, false, nullptr, true},    {TSaveAnswer::Cancel, true, nullptr, false},
      {TSaveAnswer::Yes, true, nullptr, true},    {TSaveAnswer::Yes, false, "", false},
      {TSaveAnswer::Yes, false, "Neu.qvp", true}, {TSaveAnswer::Cancel, false, nullptr, false},
  };
  const std::string project = CopyExample(FDir);
  for (const Case& c : cases) {
    FForm.reset();
    GetUserSettings()->writeString("File", "Current", "");  // no project re-opened at start
    TForm1& f = ShownForm();
    if (c.named) f.OpenProject(project);
    f.Morphing().AppendTriangle({0, 1, 2});
    ASSERT_TRUE(f.Morphing().Modified());
    FDialogs.ClearShown();
    const size_t fileDialogs = FDialogs.FileDialogs().size();
    FDialogs.QueueSave(c.answer);
    if (c.saveAsFile) {
      // An empty name stands for a cancelled save-as; a real name is placed in the test folder.
      FDialogs.QueueFile(*c.saveAsFile ? FDir.filePath(c.saveAsFile).toStdString() : "");
      // After a save-as, a second save question about copying the pictures is answered No.
      if (*c.saveAsFile) FDialogs.QueueSave(TSaveAnswer::No);  // no copies of the pictures
    }
    // close() returns whether the window accepted closing, so the Cancel cases expect false.
    EXPECT_EQ(f.close(), c.closes) << int(c.answer) << " named " << c.named;
    EXPECT_EQ(FDialogs.FileDialogs().size() - fileDialogs, c.saveAsFile ? 1u : 0u);
    // Current is written before the question, so named cases store the project even when closing
    // is cancelled.
    EXPECT_EQ(GetUserSettings()->readString("File", "Current", ""),
              c.named ? project : std::string())
        << "written before the question";
    // Stopped is expected in every case, including those where the window stays open.
    EXPECT_TRUE(f.Stopped());
    if (c.saveAsFile && *c.saveAsFile) {
      EXPECT_TRUE(QFile::exists(FDir.filePath(c.saveAsFile)));
    }
  }
}

TEST_F(MainWindowTest, UnmodifiedMorphingClosesWithoutAQuestion) {
  TForm1& f = ShownForm();
  FDialogs.ClearShown();
  EXPECT_TRUE(f.close());
  // An unmodified morphing shows no dialog of any kind.
  EXPECT_TRUE(FDialogs.Shown().empty());
}

TEST_F(MainWindowTest, DroppedFilesOpenTheFirstAsProjectAndLinksCountAsTheirTarget) {
  const std::string project = CopyExample(FDir);
  TForm1& f = ShownForm();
  const QString link = FDir.filePath("Verknüpfung.qvp");
  // The project is reached through a link; the morphing's file name must be the target, not the
  // link.
  ASSERT_TRUE(QFile::link(QString::fromStdString(project), link));
  // Only the first dropped file is opened; the picture after it is not loaded.
  f.OpenDroppedFiles({link, FDir.filePath("ende.bmp")});
  EXPECT_EQ(f.Morphing().FileName(), project);
  // A picture is no project: the loader says so, and neither the morphing nor the recent
  // files change.
  FDialogs.ClearShown();
  const QString picture = FDir.filePath("ende.bmp");
  const int32_t points = f.Morphing().AngleCount();
  // With the picture first, it is reported, and the project dropped second is not opened in its
  // place.
  f.OpenDroppedFiles({picture, QString::fromStdString(project)});
  EXPECT_EQ(FDialogs.Texts(Kind::Information),
            std::vector<std::string>{picture.toStdString() + "\rist keine Morphing-Datei"});
  EXPECT_EQ(f.Morphing().AngleCount(), points);
  EXPECT_EQ(f.Morphing().FileName(), project);
  EXPECT_EQ(HistoryEntries(f), std::vector<std::string>{"&1 " + project});
  // A link without target is left out.
  const QString dangling = FDir.filePath("weg.qvp");
  // A link whose target is missing is skipped without any message.
  ASSERT_TRUE(QFile::link(FDir.filePath("gibt-es-nicht.qvp"), dangling));
  FDialogs.ClearShown();
  f.OpenDroppedFiles({dangling});
  EXPECT_TRUE(FDialogs.Shown().empty());
}

TEST_F(MainWindowTest, RecentFilesOpenFromTheFileMenu) {
  const std::string a = CopyExample(FDir, "a.qvp");
  const std::string b = CopyExample(FDir, "b.qvp");
  TForm1& f = ShownForm();
  f.OpenProject(a);
  f.OpenProject(b);
  EXPECT_EQ(HistoryEntries(f), (std::vector<std::string>{"&1 " + b, "&2 " + a}));
  // HandleMenuCommand reports whether it took the command id: 269 is refused, while 271 is taken
  // below.
  EXPECT_FALSE(f.HandleMenuCommand(269));
  f.Morphing().AppendTriangle({0, 1, 2});
  // Cancel at the save question stops the open, so b stays the file in use.
  FDialogs.QueueSave(TSaveAnswer::Cancel);
  EXPECT_TRUE(f.HandleMenuCommand(271));
  EXPECT_EQ(f.Morphing().FileName(), b) << "cancelled: nothing replaced";
  FDialogs.QueueSave(TSaveAnswer::No);
  // Picking the entry in the menu runs the same command.
  for (QAction* act : f.MenuFile->actions())
    if (act->property("qvCommand").toInt() == 271) act->trigger();
  EXPECT_EQ(f.Morphing().FileName(), a);
  EXPECT_EQ(HistoryEntries(f), (std::vector<std::string>{"&1 " + a, "&2 " + b}));
  EXPECT_EQ(GetUserSettings()->readString("FileHist", "F2", ""), a) << "stored, oldest first";
}

TEST_F(MainWindowTest, SequenceCommandsAreHiddenAndSaveFollowsTheModifiedFlag) {
  TForm1& f = Form();
  for (QAction* a : {f.ActionSeqNew, f.ActionSeqOpen, f.ActionSeqSave, f.ActionSeqSaveAs})
    EXPECT_FALSE(a->isVisible());
  f.Morphing().SetModified(false);
  // ApplicationIdle updates the enabled state of the actions from the modified flag.
  f.ApplicationIdle();
  EXPECT_FALSE(f.ActionFileSave->isEnabled());
  f.Morphing().SetModified(true);
  f.ApplicationIdle();
  EXPECT_TRUE(f.ActionFileSave->isEnabled()) << "Speichern while the morphing is modified";
}

TEST_F(MainWindowTest, ProjectWithoutZoomOpensAtTheFitZoom) {
  const std::string project = CopyExample(FDir);
  QFile file(QString::fromStdString(project));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Removes the Zoom line in both LF and CRLF form, so the key is gone whichever line ending the
  // copy has.
  QByteArray text = file.readAll().replace("Zoom=1000\n", "").replace("Zoom=1000\r\n", "");
  file.close();
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  file.close();
  TForm1& f = ShownForm();
  f.OpenProject(project);
  EXPECT_EQ(f.Zoom(), f.GetFitZoom());
  // A nonzero pane width shows the panes were laid out before the fit zoom was compared.
  EXPECT_GT(f.PaintBoxSrc1->width(), 0);
}

}  // namespace
}  // namespace qv
