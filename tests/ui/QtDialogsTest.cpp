// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <functional>

#include "EditorMain.h"
#include "FileLocations.h"
#include "QtDialogs.h"

namespace qv {
namespace {

using Kind = TQtDialogs::TBoxKind;

// Sorting makes the comparison independent of the order in which Qt lays out the buttons.
QStringList ButtonTexts(const QMessageBox& box) {
  QStringList out;
  for (QAbstractButton* b : box.buttons()) out << b->text();
  out.sort();
  return out;
}

// Runs action on the next modal window that opens, so that no test waits for a user.
void OnNextModal(std::function<void(QWidget*)> action) {
  // A zero timer fires only once the event loop runs, which is inside the modal exec of the dialog
  // under test, so OnNextModal has to be called before the call that opens the box.
  QTimer::singleShot(0, [action] {
    QWidget* w = QApplication::activeModalWidget();
    // ASSERT_NE here ends only the lambda, not the test, so the dialog stays open if no modal
    // window is found.
    ASSERT_NE(w, nullptr) << "no modal window opened";
    action(w);
  });
}

// Button texts include the & mnemonic markers, so callers pass "&Ja" and not "Ja".
void ClickButton(QWidget* w, const QString& text) {
  auto* box = qobject_cast<QMessageBox*>(w);
  ASSERT_NE(box, nullptr);
  for (QAbstractButton* b : box->buttons())
    if (b->text() == text) return b->click();
  FAIL() << "no button " << text.toStdString();
}

// Each kind fixes icon, buttons, default and escape button; the plain yes/no questions default to
// "&Nein", so Enter alone does not confirm, and the save question escapes to "&Abbrechen".
TEST(QtDialogs, EachBoxKindHasItsIconButtonsAndDefault) {
  struct Case {
    Kind kind;
    QMessageBox::Icon icon;
    QStringList buttons;  // sorted
    QString defaultButton, escapeButton;
  } cases[] = {
      {Kind::Information, QMessageBox::Information, {"OK"}, "OK", "OK"},
      {Kind::Message, QMessageBox::NoIcon, {"OK"}, "OK", "OK"},
      {Kind::Error, QMessageBox::Critical, {"OK"}, "OK", "OK"},
      {Kind::SaveQuestion, QMessageBox::Question, {"&Abbrechen", "&Ja", "&Nein"}, "&Ja",
       "&Abbrechen"},
      {Kind::Question, QMessageBox::Question, {"&Ja", "&Nein"}, "&Nein", "&Nein"},
      {Kind::Confirmation, QMessageBox::Question, {"&Ja", "&Nein"}, "&Nein", "&Nein"},
  };
  for (const Case& c : cases) {
    // The box is only built, not executed, so its properties can be read without a modal loop.
    auto box = TQtDialogs::MakeMessageBox(c.kind, "Text", nullptr);
    SCOPED_TRACE(int(c.kind));
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_EQ(ButtonTexts(*box), c.buttons);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), c.defaultButton);
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->text(), c.escapeButton);
  }
}

TEST(QtDialogs, CaptionIsTheOwnersTitleAndLineBreaksShow) {
  QWidget owner;
  owner.setWindowTitle("Quorvel - Morphing: a.qvp");
  auto owned = TQtDialogs::MakeMessageBox(Kind::Information, "eins\rzwei\r\rdrei", &owner);
  EXPECT_EQ(owned->windowTitle(), "Quorvel - Morphing: a.qvp");
  EXPECT_EQ(owned->text(), "eins\nzwei\n\ndrei");
  EXPECT_EQ(owned->textFormat(), Qt::PlainText) << "file names with < or & show as they are";
  auto orphan = TQtDialogs::MakeMessageBox(Kind::Information, "x", nullptr);
  EXPECT_EQ(orphan->windowTitle(), "???");
}

TEST(QtDialogs, QuestionsReportTheClickedButton) {
  QWidget main;
  main.setWindowTitle("Hauptfenster");
  // Dialogs made with a main window use that window's title as caption.
  TQtDialogs dialogs(&main);
  const std::pair<QString, TSaveAnswer> answers[] = {
      {"&Ja", TSaveAnswer::Yes}, {"&Nein", TSaveAnswer::No}, {"&Abbrechen", TSaveAnswer::Cancel}};
  for (const auto& [button, answer] : answers) {
    QString caption;
    // The init-capture copies the structured binding into the lambda; caption is written while
    // AskSave runs and is read only after it returns.
    OnNextModal([&caption, button = button](QWidget* w) {
      caption = w->windowTitle();
      ClickButton(w, button);
    });
    EXPECT_EQ(dialogs.AskSave("Speichern?"), answer) << button.toStdString();
    EXPECT_EQ(caption, "Hauptfenster");
  }
  OnNextModal([](QWidget* w) { ClickButton(w, "&Ja"); });
  EXPECT_TRUE(dialogs.AskYesNo("Wirklich?"));
  // Closing with the title bar gives no button, and Confirm must report that as false.
  OnNextModal([](QWidget* w) { w->close(); });  // closing the box counts as "Nein"
  EXPECT_FALSE(dialogs.Confirm("Überschreiben?"));
  // The mnemonics J, N and A answer without the mouse.
  const std::pair<Qt::Key, TSaveAnswer> keys[] = {
      {Qt::Key_J, TSaveAnswer::Yes}, {Qt::Key_N, TSaveAnswer::No}, {Qt::Key_A, TSaveAnswer::Cancel}};
  for (const auto& [key, answer] : keys) {
    // QTest::keyClick sends the bare letter to the box; the &-mnemonics make J, N and A answer
    // like the buttons.
    OnNextModal([key = key](QWidget* w) { QTest::keyClick(w, key); });
    EXPECT_EQ(dialogs.AskSave("Speichern?"), answer) << key;
  }
}

// The filter string alternates description and pattern list separated by |; semicolons in patterns
// become spaces inside the parentheses.
TEST(QtDialogs, FilterListsBecomeQtNameFilters) {
  // Patterns that the description repeats are shown once.
  EXPECT_EQ(TQtDialogs::QtNameFilters("Quorvel-Projekte *.qvp|*.qvp"),
            QStringList{"Quorvel-Projekte (*.qvp)"});
  // A description that already ends in its patterns is not given them twice, and a pair whose
  // description equals its pattern shows just "*.bmp".
  EXPECT_EQ(TQtDialogs::QtNameFilters("Alle (*.bmp;*.jpg)|*.bmp;*.jpg|*.bmp|*.bmp"),
            (QStringList{"Alle (*.bmp *.jpg)", "*.bmp"}));
  EXPECT_EQ(TQtDialogs::QtNameFilters("Bilder|*.png;*.gif|Alle|*"),
            (QStringList{"Bilder (*.png *.gif)", "Alle (*)"}));
  EXPECT_TRUE(TQtDialogs::QtNameFilters("").isEmpty());
  EXPECT_EQ(TQtDialogs::QtNameFilters("ohne Muster").size(), 0) << "an unpaired entry is dropped";
}

// FilterIndex counts from 1, so 2 selects "Alle (*)"; the leading dot of DefaultExt is dropped for
// Qt's default suffix.
TEST(QtDialogs, FileDialogTakesEverySetting) {
  QTemporaryDir dir;
  TFileDialog d;
  d.Kind = TFileDialogKind::Save;
  d.Title = "AVI-Datei speichern";
  d.Filter = "Quorvel-Projekte *.avi|*.avi|Alle|*";
  d.FilterIndex = 2;
  d.DefaultExt = ".avi";
  d.InitialDir = dir.path().toStdString();
  d.FileName = "Morph.AVI";
  d.OverwritePrompt = true;
  auto qd = TQtDialogs::MakeFileDialog(d, nullptr);
  EXPECT_EQ(qd->windowTitle(), "AVI-Datei speichern");
  EXPECT_EQ(qd->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(qd->selectedNameFilter(), "Alle (*)");
  EXPECT_EQ(qd->defaultSuffix(), "avi");
  // Comparing canonical paths keeps the check true when the temporary folder is reached through a
  // symbolic link.
  EXPECT_EQ(QDir(qd->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
  // OverwritePrompt maps to the opposite of Qt's DontConfirmOverwrite option.
  EXPECT_FALSE(qd->testOption(QFileDialog::DontConfirmOverwrite));
  d.OverwritePrompt = false;
  EXPECT_TRUE(
      TQtDialogs::MakeFileDialog(d, nullptr)->testOption(QFileDialog::DontConfirmOverwrite));

  TFileDialog pic;
  pic.Kind = TFileDialogKind::PictureOpen;
  pic.Filter = "A|*.png|B|*.gif|C|*.jpg";
  pic.FilterIndex = 3;
  auto qp = TQtDialogs::MakeFileDialog(pic, nullptr);
  EXPECT_EQ(qp->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(qp->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(qp->selectedNameFilter(), "C (*.jpg)");
  // A picture dialog must allow existing files only and carry a child label named
  // "PicturePreview".
  EXPECT_NE(qp->findChild<QLabel*>("PicturePreview"), nullptr);
}

TEST(QtDialogs, QtsOwnDialogsSpeakGerman) {
  // The translator is removed and deleted at the end so that later tests see Qt's untranslated
  // English texts again.
  QTranslator* german = InstallQtTranslations();
  ASSERT_NE(german, nullptr) << "qt6-translations-l10n is installed by scripts/install-deps";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Suchen in:");
  QCoreApplication::removeTranslator(german);
  delete german;
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST(QtDialogs, FoldersUnderProcOrSysStartInTheDocumentsFolder) {
  const QString documents = QString::fromStdString(DefaultDocumentFolder());
  // Start folders under /proc or /sys, including one reached through "..", are replaced by the
  // documents folder.
  for (const char* folder : {"/proc/self/", "/sys/class", "/proc", "/proc/../sys/"}) {
    TFileDialog d;
    d.Kind = TFileDialogKind::Open;
    d.InitialDir = folder;
    d.FileName = std::string(folder) + "/x.qvp";
    auto qd = TQtDialogs::MakeFileDialog(d, nullptr);
    EXPECT_EQ(QDir(qd->directory()).canonicalPath(), QDir(documents).canonicalPath()) << folder;
  }
  // Only the folders themselves are redirected: a name that merely starts with "/proc", such as
  // "/processes/", is kept.
  EXPECT_EQ(TQtDialogs::StartFolder("/processes/"), "/processes/") << "only the folders themselves";
  EXPECT_EQ(TQtDialogs::StartFolder("/tmp/"), "/tmp/");
}

// On accept, ExecuteFileDialog writes the chosen path back into d with the default extension added
// and FilterIndex set to the chosen filter, counted from 1.
TEST(QtDialogs, SaveDialogAppendsTheDefaultExtensionAndReportsTheFilter) {
  QTemporaryDir dir;
  TQtDialogs dialogs;
  TFileDialog d;
  d.Kind = TFileDialogKind::Save;
  d.Filter = "Videos|*.avi|Alle|*.*";
  d.FilterIndex = 1;
  d.DefaultExt = ".avi";
  d.InitialDir = dir.path().toStdString();
  OnNextModal([](QWidget* w) {
    auto* qd = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(qd, nullptr);
    // Choosing the second filter, "Alle (*.*)", must still append ".avi" and report FilterIndex 2.
    qd->selectNameFilter("Alle (*.*)");
    qd->findChild<QLineEdit*>("fileNameEdit")->setText("clip");
    static_cast<QDialog*>(qd)->accept();  // the file dialog's own accept checks the name
  });
  ASSERT_TRUE(dialogs.ExecuteFileDialog(d));
  EXPECT_EQ(d.FileName, QDir(dir.path()).filePath("clip.avi").toStdString());
  EXPECT_EQ(d.FilterIndex, 2);

  // A rejected dialog returns false and leaves d.FileName as it was.
  OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  d.FileName = "unverändert";
  EXPECT_FALSE(dialogs.ExecuteFileDialog(d));
  EXPECT_EQ(d.FileName, "unverändert");
}

}  // namespace
}  // namespace qv
