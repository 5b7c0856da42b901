// SPDX-License-Identifier: GPL-3.0-or-later
// The page "MultiMorph": opening a sequence, adding, removing and choosing members, the
// alignment arithmetic and the x box, the sequence file commands, rendering from the page.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <fstream>
#include <functional>

#include "CommandTestTools.h"
#include "EditorFixture.h"
#include "FormOpt.h"
#include "HistoryComboBox.h"
#include "Ini.h"
#include "MultiMorph.h"
#include "SequencePage.h"
#include "StorageAccess.h"
#include "VideoTestTools.h"

namespace qv {
namespace {

using Kind = TScriptedDialogs::TKind;

class SequencePageTest : public EditorTest {
 protected:
  std::string Path(const std::string& name) const { return FDir.filePath(ToQ(name)).toStdString(); }
  static QString ToQ(const std::string& s) { return QString::fromStdString(s); }

  // The example project as name (pictures beside it), with its own background switched on.
  std::string Project(const std::string& name) {
    for (const char* f : {"anfang.bmp", "ende.bmp"})
      QFile::copy(ToQ(ExampleFile(f)), FDir.filePath(f));
    TMorphing m;
    m.LoadFromFile(ExampleFile("example.qvp"));
    m.Source1().ChangeSourceImageName(Path("anfang.bmp"));
    m.Source2().ChangeSourceImageName(Path("ende.bmp"));
    m.SetwithBG(true);
    m.SaveToFile(Path(name));
    return Path(name);
  }
  // Writes the sequence as INI text with \r\n line ends (binary mode keeps them), one section
  // "0<i>" per member, each with Top=77 and no SubSeq key, on a 1920 x 1080 background.
  std::string Sequence(const std::vector<std::string>& members) {
    std::string text = "[$Project]\r\nType=ZuntMorphSeq\r\nBGWidth=1920\r\nBGHeight=1080\r\n";
    for (size_t i = 0; i < members.size(); ++i)
      text += "[0" + std::to_string(i) + "]\r\nMorph=" + members[i] + "\r\nTop=77\r\n";
    std::ofstream(Path("folge.msq"), std::ios::binary) << text;
    return Path("folge.msq");
  }
  TSequencePage& Page() { return Form().SequencePage(); }
  // The centre of list entry row, in viewport pixels.
  QPoint EntryPos(int row) {
    QListWidget* list = Page().ListBoxSequences;
    return list->visualItemRect(list->item(row)).center();
  }
};

// A member whose project is missing is still listed, under its name without extension; the first
// member is selected and its preview is at most 120 pixels wide.
TEST_F(SequencePageTest, OpeningShowsTheMembersAndTheFirstOne) {
  Project("eins.qvp");
  Project("zwei.qvp");
  TForm1& f = ShownForm();
  f.OpenSequence(Sequence({"eins.qvp", "zwei.qvp", "fehlt.qvp"}));
  EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheetMorphSeq);
  EXPECT_EQ(f.windowTitle(), "Quorvel - MorphSequence: folge.msq");
  QListWidget* list = Page().ListBoxSequences;
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "eins");
  EXPECT_EQ(list->item(2)->text(), "fehlt");
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(Page().SelectedSeqMorph(), &f.MultiMorph().Morphs(0));
  EXPECT_FALSE(Page().ImageSeqMorph1->pixmap().isNull());
  EXPECT_LE(Page().ImageSeqMorph1->pixmap().width(), 120);
  EXPECT_EQ(Page().HistoryComboBoxMorphName->Text(), Path("eins.qvp"));
  EXPECT_TRUE(f.ActionSeqSave->isVisible());
  EXPECT_TRUE(Page().SpeedButtonSeqSave->isVisibleTo(&Page()));

  // A click on the member whose project is missing: its pictures are cleared.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, EntryPos(2));
  EXPECT_EQ(list->currentRow(), 2);
  EXPECT_TRUE(Page().ImageSeqMorph1->pixmap().isNull());
  EXPECT_EQ(Page().HistoryComboBoxMorphName->Text(), Path("fehlt.qvp"));
}

TEST_F(SequencePageTest, AFileThatIsNoSequenceLeavesTheOpenSequence) {
  Project("eins.qvp");
  TForm1& f = ShownForm();
  ASSERT_TRUE(f.OpenSequence(Sequence({"eins.qvp"})));
  // The project is marked unmodified so opening asks no save question and the queued file answer
  // goes to the open dialog.
  f.Morphing().SetModified(false);
  FDialogs.QueueFile(Path("eins.qvp"));
  f.ActionSeqOpen->trigger();
  // A project file chosen as a sequence gives an information box, not an error, and the open
  // sequence stays with its one member.
  EXPECT_EQ(FDialogs.Texts(Kind::Information),
            (std::vector<std::string>{Path("eins.qvp") + "\rist keine Morph-Sequenz-Datei"}));
  EXPECT_TRUE(FDialogs.Texts(Kind::Error).empty());
  EXPECT_EQ(f.MultiMorph().FileName(), Path("folge.msq"));
  ASSERT_EQ(f.MultiMorph().Count(), 1);
  EXPECT_EQ(Page().ListBoxSequences->count(), 1);
  EXPECT_FALSE(Page().ImageSeqMorph1->pixmap().isNull());
  // A picture chosen as a member's project leaves the member as it was.
  TMorphing& member = f.MultiMorph().Morphs(0);
  const int32_t points = member.AngleCount();
  FDialogs.ClearShown();
  FDialogs.QueueFile(Path("anfang.bmp"));
  // Choosing a picture as a member's project is rejected the same way: the member keeps its file,
  // its points and stays paintable.
  Page().OpenMorphClick();
  EXPECT_EQ(FDialogs.Texts(Kind::Information),
            (std::vector<std::string>{Path("anfang.bmp") + "\rist keine Morphing-Datei"}));
  EXPECT_EQ(member.FileName(), Path("eins.qvp"));
  EXPECT_EQ(member.AngleCount(), points);
  EXPECT_TRUE(member.Paintable());
  EXPECT_FALSE(f.MultiMorph().Modified());
  // "Sequenz speichern" writes the sequence the page still shows.
  f.ActionSeqSave->trigger();
  // Saving writes the member name as it was read, relative, and keeps its Top of 77.
  TIni ini(Path("folge.msq"));
  EXPECT_EQ(ini.ReadString("00", "Morph", ""), "eins.qvp");
  EXPECT_EQ(ini.ReadInteger("00", "Top", 0), 77);
}

TEST_F(SequencePageTest, AddingAndRemovingMembers) {
  Project("eins.qvp");
  TForm1& f = ShownForm();
  f.OpenSequence(Sequence({"eins.qvp", "eins.qvp", "eins.qvp"}));
  TSequencePage& p = Page();
  // A point 200 pixels below the last entry hits no row, so nothing is removed.
  p.DelMorphingAt(EntryPos(2) + QPoint(0, 200));  // below the last entry: nothing
  EXPECT_EQ(f.MultiMorph().Count(), 3);
  p.DelMorphingAt(EntryPos(0));
  EXPECT_EQ(f.MultiMorph().Count(), 2);
  EXPECT_EQ(p.ListBoxSequences->count(), 2);
  EXPECT_EQ(p.SelectedSeqMorph(), nullptr) << "the first was removed: none selected";
  p.ListBoxSequences->setCurrentRow(1);
  // Removing the selected row 1 moves the selection to row 0, the entry before it.
  p.DelMorphingAt(EntryPos(1));
  EXPECT_EQ(p.ListBoxSequences->currentRow(), 0) << "the entry before it";

  // A new member is appended, selected and listed as "?" until it has a project.
  p.AddMorphingClick();
  ASSERT_EQ(p.ListBoxSequences->count(), 2);
  EXPECT_EQ(p.ListBoxSequences->currentRow(), 1);
  EXPECT_EQ(p.ListBoxSequences->item(1)->text(), "?");

  // Choosing its project through the open button loads it without its own background.
  FDialogs.QueueFile(Path("eins.qvp"));
  p.OpenMorphClick();
  TMorphing& m = f.MultiMorph().Morphs(1);
  EXPECT_EQ(m.FileName(), Path("eins.qvp"));
  EXPECT_FALSE(m.withBG());
  EXPECT_EQ(p.ListBoxSequences->item(1)->text(), "eins");
  EXPECT_FALSE(p.ImageSeqMorph9->pixmap().isNull());
  EXPECT_EQ(FDialogs.FileDialogs().back().Title, "Quorvel-Projekt wählen");
  EXPECT_EQ(FDialogs.FileDialogs().back().Filter, "Quorvel-Projekte *.qvp|*.qvp");
  EXPECT_EQ(p.HistoryComboBoxMorphName->HistoryStrings().front(), Path("eins.qvp"));

  p.SpinEditSubSeqNr->setValue(7);
  EXPECT_EQ(m.SubSeq(), 7);
}

// Every edit on the page marks the sequence modified, so that closing asks; showing a member
// does not.
TEST_F(SequencePageTest, EditsMarkTheSequenceModified) {
  Project("eins.qvp");
  Project("zwei.qvp");
  struct Case {
    const char* name;
    std::function<void(TSequencePage&)> edit;
  } cases[] = {
      {"hinzufügen", [](TSequencePage& p) { p.AddMorphingClick(); }},
      {"entfernen", [this](TSequencePage& p) { p.DelMorphingAt(EntryPos(0)); }},
      {"Teilsequenz", [](TSequencePage& p) { p.SpinEditSubSeqNr->setValue(3); }},
      {"Ausrichtung", [](TSequencePage& p) { p.ComboBoxAlign->setCurrentIndex(ha_left); }},
      {"X-Position",
       [](TSequencePage& p) {
         // The x box only takes effect without alignment, so alignment is switched off first.
         p.ComboBoxAlign->setCurrentIndex(ha_none);
         p.LabeledEditXPosition->setText("-40");
       }},
      {"Projekt",
       [this](TSequencePage& p) {
         FDialogs.QueueFile(Path("zwei.qvp"));
         p.OpenMorphClick();
       }},
  };
  TForm1& f = ShownForm();
  f.Morphing().SetModified(false);
  for (const Case& c : cases) {
    ASSERT_TRUE(f.OpenSequence(Sequence({"eins.qvp"})));
    Page().SelectRow(0);
    Page().ShowSeqMorph();
    EXPECT_FALSE(f.MultiMorph().Modified()) << c.name;
    c.edit(Page());
    EXPECT_TRUE(f.MultiMorph().Modified()) << c.name;
    // Cancelling the save question keeps the window open; with the project itself unmodified, each
    // close asks exactly one question, which the final count checks.
    FDialogs.QueueSave(TSaveAnswer::Cancel);
    EXPECT_FALSE(f.close()) << c.name << ": closing asks";
  }
  EXPECT_EQ(FDialogs.Texts(Kind::SaveQuestion).size(), std::size(cases));
}

TEST_F(SequencePageTest, SubSequenceZeroIsShownAndEdited) {
  Project("eins.qvp");
  TForm1& f = ShownForm();
  // The written sequence has no SubSeq key, so the member starts with 0.
  ASSERT_TRUE(f.OpenSequence(Sequence({"eins.qvp"})));  // no SubSeq: 0
  TMorphing& member = f.MultiMorph().Morphs(0);
  ASSERT_EQ(member.SubSeq(), 0);
  EXPECT_EQ(Page().SpinEditSubSeqNr->value(), 0);
  EXPECT_FALSE(f.MultiMorph().Modified()) << "showing changes nothing";
  Page().SpinEditSubSeqNr->setValue(2);
  EXPECT_EQ(member.SubSeq(), 2);
  Page().SpinEditSubSeqNr->setValue(0);
  EXPECT_EQ(member.SubSeq(), 0);
}

TEST_F(SequencePageTest, TheProjectNameBoxTakesTypedLettersAndBackspace) {
  Project("eins.qvp");
  TForm1& f = ShownForm();
  ASSERT_TRUE(f.OpenSequence(Sequence({"eins.qvp"})));
  THistoryComboBox* box = Page().HistoryComboBoxMorphName;
  box->setFocus();
  box->lineEdit()->end(false);
  // Typed letters land at the end of the path; a name that matches no project leaves the member's
  // file unchanged, and the typed space must not start playback.
  QTest::keyClicks(box, "x y");
  EXPECT_EQ(box->Text(), Path("eins.qvpx y"));
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->Text(), Path("eins.qvpx "));
  EXPECT_FALSE(f.Playing());
  EXPECT_EQ(f.MultiMorph().Morphs(0).FileName(), Path("eins.qvp"));
  // Typing back to a project's name takes it.
  Project("zwei.qvp");
  // selectAll makes the typed path replace the whole text; once it names an existing project, the
  // member switches to it, is relisted as "zwei" and the sequence is modified.
  box->lineEdit()->selectAll();
  QTest::keyClicks(box, ToQ(Path("zwei.qvp")));
  EXPECT_EQ(f.MultiMorph().Morphs(0).FileName(), Path("zwei.qvp"));
  EXPECT_EQ(Page().ListBoxSequences->item(0)->text(), "zwei");
  EXPECT_TRUE(f.MultiMorph().Modified());
}

TEST_F(SequencePageTest, AlignmentAndTheXBox) {
  TForm1& f = ShownForm();
  f.OpenSequence(Sequence({}));
  TSequencePage& p = Page();
  p.AddMorphingClick();
  TMorphing& m = f.MultiMorph().Morphs(0);
  // 800 pixels wide on the sequence's 1920-pixel background, with y offset 77.
  m.NewProject("", 800, 600);
  m.SetOffset({33, 77});
  p.ShowSeqMorph();
  EXPECT_FALSE(p.ComboBoxAlign->isEditable());
  EXPECT_EQ(p.ComboBoxAlign->count(), 4);

  struct Case {
    int Row;
    int32_t X;
    bool XBoxEnabled;
  } cases[] = {{ha_right, 1120, false}, {ha_center, 560, false}, {ha_left, 0, false}};
  for (const Case& c : cases) {
    p.ComboBoxAlign->setCurrentIndex(c.Row);
    EXPECT_EQ(m.HorzAlign(), c.Row);
    EXPECT_EQ(m.Offset(), (TPoint{c.X, 77})) << c.Row;
    EXPECT_EQ(p.LabeledEditXPosition->isEnabled(), c.XBoxEnabled);
  }
  EXPECT_EQ(p.LabeledEditXPosition->text(), "33") << "the box keeps its text";
  // The given x offset takes the number the box shows.
  p.ComboBoxAlign->setCurrentIndex(ha_none);
  EXPECT_TRUE(p.LabeledEditXPosition->isEnabled());
  EXPECT_EQ(m.Offset(), (TPoint{33, 77}));
  p.LabeledEditXPosition->setText("250");
  EXPECT_EQ(m.Offset(), (TPoint{250, 77}));
  // Text that is not a whole number is ignored and the last valid offset, 250, stays.
  p.LabeledEditXPosition->setText("25a");
  EXPECT_EQ(m.Offset(), (TPoint{250, 77}));
}

TEST_F(SequencePageTest, SaveAsProposesTheFirstFreeName) {
  TForm1& f = ShownForm();
  WriteSettingString("File", "ProjDir", FDir.path().toStdString() + "/");
  // With SeqMorph.msq and SeqMorph00.msq already in the project folder, the first free proposal is
  // SeqMorph01.msq.
  for (const char* n : {"SeqMorph.msq", "SeqMorph00.msq"}) QFile(FDir.filePath(n)).open(QIODevice::WriteOnly);
  // An empty answer cancels the dialog, so SaveSequenceAs returns false.
  FDialogs.QueueFile("");
  EXPECT_FALSE(f.SaveSequenceAs());
  const TFileDialog& dlg = FDialogs.FileDialogs().back();
  EXPECT_EQ(dlg.FileName, Path("SeqMorph01.msq"));
  EXPECT_EQ(dlg.Title, "Morphing Sequenz speichern");
  EXPECT_EQ(dlg.Filter, "Morphing Sequenzen *.msq|*.msq");
  EXPECT_TRUE(dlg.OverwritePrompt);

  Project("eins.qvp");
  f.MultiMorph().AddMorphing(std::make_unique<TMorphing>()).LoadFromFile(Path("eins.qvp"));
  FDialogs.QueueFile(Path("Neu/reise.msq"));
  QDir(FDir.path()).mkdir("Neu");
  EXPECT_TRUE(f.SaveSequenceAs());
  EXPECT_EQ(f.MultiMorph().FileName(), Path("Neu/reise.msq"));
  // A successful save moves the remembered project folder to the new file's folder, with a
  // trailing slash.
  EXPECT_EQ(ReadSettingString("File", "ProjDir", ""), Path("Neu/"));
  TMultiMorph back;
  back.LoadFromFile(Path("Neu/reise.msq"));
  EXPECT_EQ(back.Count(), 1);
}

TEST_F(SequencePageTest, ClosingAsksForTheModifiedSequence) {
  TForm1& f = ShownForm();
  f.Morphing().SetModified(false);
  // Changing the frame rate marks the sequence modified, so closing asks about it.
  f.MultiMorph().SetFramesPerSecond(30);  // as the settings would
  FDialogs.QueueSave(TSaveAnswer::Yes);
  // "Yes" followed by a cancelled save-as keeps the window open; "No" lets it close.
  FDialogs.QueueFile("");  // the save-as dialog, cancelled
  EXPECT_FALSE(f.close());
  EXPECT_EQ(FDialogs.Texts(Kind::SaveQuestion).back(),
            "Das aktuelle Multimorph wurde geändert,\rist aber noch nicht gespeichert.\r\r"
            "Soll es jetzt gespeichert werden?");
  FDialogs.QueueSave(TSaveAnswer::No);
  EXPECT_TRUE(f.close());
}

TEST_F(SequencePageTest, SequenceCommandsAskBeforeOpening) {
  TForm1& f = ShownForm();
  f.Morphing().SetModified(true);
  // Cancelling the save question for the modified project stops before any file dialog opens.
  FDialogs.QueueSave(TSaveAnswer::Cancel);
  f.ActionSeqOpen->trigger();
  EXPECT_TRUE(FDialogs.FileDialogs().empty());
  FDialogs.QueueSave(TSaveAnswer::No);
  FDialogs.QueueFile(Sequence({}));
  f.ActionSeqOpen->trigger();
  EXPECT_EQ(FDialogs.FileDialogs().back().Title, "Morphingsequenz öffnen");
  EXPECT_EQ(FDialogs.FileDialogs().back().Filter, "*.msq|*.msq");
  // The opened sequence is shown on its own page.
  EXPECT_EQ(f.MultiMorph().FileName(), Path("folge.msq"));
  EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheetMorphSeq);
}

TEST_F(SequencePageTest, RenderNowWritesTheSequenceVideo) {
  Project("eins.qvp");
  TForm1& f = ShownForm();
  f.OpenSequence(Sequence({"eins.qvp"}));
  f.MultiMorph().BackGround().SetWidth(400);
  f.MultiMorph().BackGround().SetHeight(300);
  TMorphing& m = f.MultiMorph().Morphs(0);
  m.SetFramesMorph(4);
  FDialogs.QueueFile(Path("folge.avi"));
  Page().BitBtnRenderNow->click();
  EXPECT_EQ(FDialogs.FileDialogs().back().Title, "AVI-Datei speichern als");
  // The dialog proposes the bare file name; the queued answer gives the full path.
  EXPECT_EQ(FDialogs.FileDialogs().back().FileName, "folge.avi");
  const test::TProbe probe = test::Probe(Path("folge.avi"));
  ASSERT_TRUE(probe.Ok);
  EXPECT_EQ(probe.Width, 400);
  EXPECT_EQ(probe.Height, 296);
  EXPECT_EQ(probe.Packets, 1 + 1 + 4 + 1 + 1);
  // Rendering turns the member's own background off and must switch it back on afterwards.
  EXPECT_TRUE(m.withBG()) << "its own background switch is given back";
  EXPECT_TRUE(FDialogs.Texts(Kind::Error).empty());
}

TEST_F(SequencePageTest, PropertiesEditTheMemberWithoutItsSizeAndVideoPage) {
  Project("eins.qvp");
  TForm1& f = ShownForm();
  f.OpenSequence(Sequence({"eins.qvp"}));
  TMorphing& m = f.MultiMorph().Morphs(0);
  const int32_t w = m.Width(), h = m.Height();
  f.MultiMorph().SetModified(false);
  bool sizeShown = true, aviShown = true;
  // The member's dialog hides the size panel and the video page; cancelling leaves the sequence
  // unmodified.
  OnNextModal([&](QWidget* w) {
    auto* dlg = static_cast<TFormSettings*>(w);
    sizeShown = dlg->PanelSize->isVisible();
    aviShown = dlg->PageVisible(TFormSettings::pgAVI);
    dlg->reject();
  });
  Page().BitBtnMorphProps->click();
  EXPECT_FALSE(sizeShown);
  EXPECT_FALSE(aviShown);
  EXPECT_FALSE(f.MultiMorph().Modified()) << "Cancel changes nothing";

  // "OK" without a change changes nothing either: still frames stay exact frame counts.
  m.SetStillImagesAtStart(1);
  m.SetStillImagesAtEnd(30);
  m.SetFramesMorph(101);
  m.SetModified(false);
  // Accepting without a change must keep 1 and 30 still frames and 101 morph frames exactly and
  // leave both member and sequence unmodified.
  OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
  Page().BitBtnMorphProps->click();
  EXPECT_EQ(m.StillImagesAtStart(), 1);
  EXPECT_EQ(m.StillImagesAtEnd(), 30);
  EXPECT_EQ(m.FramesMorph(), 101);
  EXPECT_FALSE(m.Modified());
  EXPECT_FALSE(f.MultiMorph().Modified());

  // Changing the morph frames through the dialog reaches the member, keeps its size and marks the
  // sequence modified.
  OnNextModal([&](QWidget* w) {
    auto* dlg = static_cast<TFormSettings*>(w);
    dlg->SetFramesMorph(12);
    dlg->accept();
  });
  Page().BitBtnMorphProps->click();
  EXPECT_EQ(m.FramesMorph(), 12);
  EXPECT_EQ(m.Width(), w);
  EXPECT_EQ(m.Height(), h);
  EXPECT_TRUE(f.MultiMorph().Modified());

  int page = -1;
  bool aviAgain = false;
  OnNextModal([&](QWidget* w) {
    auto* dlg = static_cast<TFormSettings*>(w);
    page = dlg->ActivePage();
    aviAgain = dlg->PageVisible(TFormSettings::pgAVI);
    dlg->reject();
  });
  // The sequence's own settings open on the background page with the video page visible again.
  f.ActionSeqSettings->trigger();
  EXPECT_EQ(page, TFormSettings::pgBackground) << "the sequence's own settings";
  EXPECT_TRUE(aviAgain) << "the video page is back after the member's dialog";
}

}  // namespace
}  // namespace qv
