// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's save commands when the file cannot be written: the message names the file, the
// document keeps its name (caption, recent files) and stays modified, the command answers
// false so that closing does not go on, and the file on disk keeps its bytes.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <filesystem>
#include <functional>

#include "EditorFixture.h"
#include "MultiMorph.h"
#include "WriteFaults.h"

namespace qv {
namespace {

using Kind = TScriptedDialogs::TKind;

class SaveFailureCommandsTest : public EditorTest {
 protected:
  std::string Path(const char* name) const { return FDir.filePath(name).toStdString(); }

  // A file that cannot be opened reads as an empty string, so "missing" and "empty" compare equal
  // here.
  static std::string Bytes(const std::string& file) {
    QFile f(QString::fromStdString(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }

  // The window with the pictures' morphing saved as name and changed afterwards.
  TForm1& ChangedProject(const char* name) {
    TForm1& f = ShownForm();
    TMorphing& m = PicturesMorphing(mm_Net, 400, 300);
    m.SaveToFile(Path(name));
    f.UpdateCaption();
    m.AddPoint(m.Source1(), {10, 10});
    f.ApplicationIdle();  // enables "Speichern"
    return f;
  }

  // Recent-file entries are the File menu actions carrying a valid "qvCommand" property; their
  // "qvText" values are collected in menu order.
  std::vector<std::string> HistoryEntries() {
    std::vector<std::string> out;
    for (QAction* a : Form().MenuFile->actions())
      if (a->property("qvCommand").isValid())
        out.push_back(a->property("qvText").toString().toStdString());
    return out;
  }

  // The one error shown since the last ClearShown names file as not saved.
  void ExpectMessageNames(const std::string& file) {
    const auto errors = FDialogs.Texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Die Datei \r" + file + "\rkann nicht gespeichert werden:\r", 0), 0u)
        << errors[0];
  }

  // Counts every entry in the test folder, so any file left behind by a failed save shows up as a
  // change.
  size_t EntryCount() const {
    const std::string dir = FDir.path().toStdString();
    return size_t(std::distance(std::filesystem::directory_iterator(dir),
                                std::filesystem::directory_iterator()));
  }

  TWriteFaultScope FFaults;
};

TEST_F(SaveFailureCommandsTest, SaveKeepsTheProjectModifiedUnderItsName) {
  TForm1& f = ChangedProject("alt.qvp");
  const std::string old = Bytes(Path("alt.qvp"));
  const QString caption = f.windowTitle();
  const size_t entries = EntryCount();
  FDialogs.ClearShown();
  // The fault is armed before the command, so the save meets it and must fail.
  InjectDiskFull(20);
  f.ActionFileSave->trigger();
  ExpectMessageNames(Path("alt.qvp"));
  EXPECT_TRUE(f.Morphing().Modified());
  f.ApplicationIdle();
  EXPECT_TRUE(f.ActionFileSave->isEnabled());
  EXPECT_EQ(f.Morphing().FileName(), Path("alt.qvp"));
  EXPECT_EQ(f.windowTitle(), caption);
  EXPECT_EQ(Bytes(Path("alt.qvp")), old);
  EXPECT_EQ(EntryCount(), entries);
  // The fault stays armed across calls until ClearWriteFaults, so FileSave fails once more and
  // then succeeds, clearing Modified.
  EXPECT_FALSE(f.FileSave());  // the same through the function the other commands call
  ClearWriteFaults();
  EXPECT_TRUE(f.FileSave());
  EXPECT_FALSE(f.Morphing().Modified());
}

TEST_F(SaveFailureCommandsTest, SaveAsKeepsTheOldNameAndAddsNoRecentFile) {
  TForm1& f = ChangedProject("alt.qvp");
  const QString caption = f.windowTitle();
  const auto history = HistoryEntries();
  FDialogs.ClearShown();
  // The rename step fails with EACCES, which the message must report as "Keine Berechtigung zum
  // Schreiben."
  InjectWriteFailure(TWriteStep::Rename, 1, EACCES);
  FDialogs.QueueFile(Path("neu.qvp"));
  EXPECT_FALSE(f.SaveProjectAs());
  ExpectMessageNames(Path("neu.qvp"));
  EXPECT_EQ(FDialogs.Texts(Kind::Error)[0],
            "Die Datei \r" + Path("neu.qvp") +
                "\rkann nicht gespeichert werden:\rKeine Berechtigung zum Schreiben.");
  EXPECT_EQ(f.Morphing().FileName(), Path("alt.qvp"));
  EXPECT_TRUE(f.Morphing().Modified());
  EXPECT_EQ(f.windowTitle(), caption);
  EXPECT_EQ(HistoryEntries(), history);
  // The failed save-as leaves no neu.qvp behind, and the project keeps alt.qvp as its name and
  // recent-file list.
  EXPECT_FALSE(QFile::exists(FDir.filePath("neu.qvp")));
}

// Copying the pictures along replaces an existing file only with a complete copy: a failed copy
// leaves the file there, and the project goes on using its own picture.
TEST_F(SaveFailureCommandsTest, APictureCopyThatFailsLeavesTheFileInTheFolder) {
  TForm1& f = ChangedProject("alt.qvp");
  std::filesystem::create_directories(Path("neu"));
  QFile other(FDir.filePath("neu/anfang.bmp"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("ein anderes Bild");
  other.close();
  // Answers are taken in order: the target name, then "Yes" to copying the pictures, then "Yes" to
  // replacing the existing anfang.bmp.
  FDialogs.QueueFile(Path("neu/p.qvp"));
  FDialogs.QueueSave(TSaveAnswer::Yes);            // copy the pictures
  FDialogs.QueueSave(TSaveAnswer::Yes);            // replace the folder's anfang.bmp
  InjectWriteFailure(TWriteStep::Rename, 1, EIO);  // the first copy
  // Only the first picture copy fails; the project save itself succeeds, Source1 keeps pointing at
  // the example picture and Source2 moves to the copied ende.bmp.
  EXPECT_TRUE(f.SaveProjectAs());
  EXPECT_EQ(Bytes(Path("neu/anfang.bmp")), "ein anderes Bild");
  EXPECT_EQ(f.Morphing().Source1().SourceImageName(), ExampleFile("anfang.bmp"));
  EXPECT_EQ(f.Morphing().Source2().SourceImageName(), Path("neu/ende.bmp"));
  EXPECT_EQ(Bytes(Path("neu/ende.bmp")), Bytes(ExampleFile("ende.bmp")));
}

TEST_F(SaveFailureCommandsTest, ClosingStaysOpenWhenTheSaveFails) {
  TForm1& f = ChangedProject("alt.qvp");
  const std::string old = Bytes(Path("alt.qvp"));
  FDialogs.ClearShown();
  FDialogs.QueueSave(TSaveAnswer::Yes);
  InjectWriteFailure(TWriteStep::Sync, 1, ENOSPC);
  // Answering "Yes" to the save question with a failing sync must keep the window open: close()
  // returns false.
  EXPECT_FALSE(f.close());
  ExpectMessageNames(Path("alt.qvp"));
  EXPECT_TRUE(f.Morphing().Modified());
  EXPECT_EQ(Bytes(Path("alt.qvp")), old);
  // The question before handing the project out stops there, too.
  FDialogs.ClearShown();
  FDialogs.QueueSave(TSaveAnswer::Yes);
  InjectWriteFailure(TWriteStep::Write, 1, EIO);
  // QuerySaveBoth stops in the same way when the write step fails, and the file keeps its old
  // bytes.
  EXPECT_FALSE(f.QuerySaveBoth());
  ExpectMessageNames(Path("alt.qvp"));
  EXPECT_EQ(Bytes(Path("alt.qvp")), old);
}

TEST_F(SaveFailureCommandsTest, SequenceSaveAndSaveAsKeepTheSequenceModified) {
  TForm1& f = ShownForm();
  TMorphing& member = PicturesMorphing(mm_Net, 400, 300);
  member.SaveToFile(Path("eins.qvp"));
  TMultiMorph& seq = f.MultiMorph();
  // A one-member sequence saved as folge.msq; adding a second member afterwards gives the failed
  // saves something to lose.
  seq.AddMorphing(std::make_unique<TMorphing>()).LoadFromFile(Path("eins.qvp"));
  seq.SaveToFile(Path("folge.msq"));
  f.ShowSequencePage();
  const QString caption = f.windowTitle();
  const std::string old = Bytes(Path("folge.msq"));
  seq.AddMorphing(std::make_unique<TMorphing>()).LoadFromFile(Path("eins.qvp"));
  seq.SetModified(true);

  FDialogs.ClearShown();
  // Opening the file fails with EROFS, so folge.msq must keep its previous bytes.
  InjectWriteFailure(TWriteStep::Open, 1, EROFS);
  f.ActionSeqSave->trigger();
  ExpectMessageNames(Path("folge.msq"));
  EXPECT_TRUE(seq.Modified());
  EXPECT_EQ(Bytes(Path("folge.msq")), old);

  FDialogs.ClearShown();
  InjectWriteFailure(TWriteStep::Write, 1, EIO);
  FDialogs.QueueFile(Path("andere.msq"));
  EXPECT_FALSE(f.SaveSequenceAs());
  ExpectMessageNames(Path("andere.msq"));
  EXPECT_EQ(seq.FileName(), Path("folge.msq"));
  EXPECT_TRUE(seq.Modified());
  EXPECT_EQ(f.windowTitle(), caption);
  EXPECT_FALSE(QFile::exists(FDir.filePath("andere.msq")));
  // With a disk-full fault armed, SequenceSave fails too; after ClearWriteFaults it succeeds and
  // the sequence is no longer modified.
  InjectDiskFull(0);
  EXPECT_FALSE(f.SequenceSave());
  ClearWriteFaults();
  EXPECT_TRUE(f.SequenceSave());
  EXPECT_FALSE(seq.Modified());
}

TEST_F(SaveFailureCommandsTest, ExportedPicturesKeepTheOldFile) {
  TForm1& f = ShownForm();
  PicturesMorphing(mm_Net, 400, 300);
  f.SetPopupSourceIndex(1);
  struct Case {
    const char* file;
    QAction* action;
    bool asks;  // the frame export asks before replacing
  } cases[] = {{"bild.bmp", f.ActionFrameSave, true},
               {"bild.jpg", f.ActionFrameSave, true},
               {"ausschnitt.bmp", f.ActionPaneSaveRect, false}};
  for (const Case& c : cases) {
    QFile old(FDir.filePath(c.file));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("altes Bild");
    old.close();
    // Each file is tried with both a disk-full fault and a failed rename.
    for (const auto& arm : std::vector<std::function<void()>>{
             [] { InjectDiskFull(100); }, [] { InjectWriteFailure(TWriteStep::Rename, 1, EIO); }}) {
      FDialogs.ClearShown();
      arm();
      // Only the frame export asks before replacing, so a yes/no answer is queued for it alone.
      if (c.asks) FDialogs.QueueYesNo(true);
      FDialogs.QueueFile(Path(c.file));
      c.action->trigger();
      // The fault is cleared right after the command, so the next round starts without one.
      ClearWriteFaults();
      ExpectMessageNames(Path(c.file));
      EXPECT_EQ(Bytes(Path(c.file)), "altes Bild") << c.file;
    }
  }
  // Only the three files written by the test remain: no temporary or partial file is left.
  EXPECT_EQ(EntryCount(), 3u);
}

}  // namespace
}  // namespace qv
