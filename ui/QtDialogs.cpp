// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "FileLocations.h"
#include "QtStrings.h"

namespace qv {

namespace {

// The answer values a box's buttons report through exec().
enum TBoxAnswer { baOk = 1, baYes = 2, baNo = 3, baCancel = 4 };

// All three asking kinds share the question icon. The final return is reached only for a value
// outside the enumeration.
QMessageBox::Icon IconOf(TQtDialogs::TBoxKind kind) {
  switch (kind) {
    case TQtDialogs::TBoxKind::Information:
      return QMessageBox::Information;
    case TQtDialogs::TBoxKind::Message:
      return QMessageBox::NoIcon;
    case TQtDialogs::TBoxKind::Error:
      return QMessageBox::Critical;
    case TQtDialogs::TBoxKind::SaveQuestion:
    case TQtDialogs::TBoxKind::Question:
    case TQtDialogs::TBoxKind::Confirmation:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// The buttons of a box carry their answer as a property, so that exec() can report it.
QPushButton* AddButton(QMessageBox& box, const QString& text, QMessageBox::ButtonRole role,
                       TBoxAnswer answer) {
  // QMessageBox takes ownership of the button. The stored answer is what RunBox later reads back
  // from the clicked button.
  QPushButton* b = box.addButton(text, role);
  b->setProperty("qvAnswer", int(answer));
  return b;
}

// A small preview of the picture under the cursor of a picture-open dialog.
void AddPicturePreview(QFileDialog& qd) {
  // The preview is added only when the dialog's layout is a grid, as Qt's own dialog uses; any
  // other layout leaves the dialog without preview. The label takes a new column to the right,
  // spanning every existing row.
  auto* grid = qobject_cast<QGridLayout*>(qd.layout());
  if (!grid) return;
  auto* preview = new QLabel(&qd);
  preview->setObjectName("PicturePreview");
  preview->setFixedSize(180, 180);
  preview->setAlignment(Qt::AlignCenter);
  preview->setFrameShape(QFrame::StyledPanel);
  grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  // With the label as context object, the connection ends when the label goes. Setting the scaled
  // size before read() decodes straight to preview size. For an unreadable file the size is
  // invalid and read() gives a null image, which clears the label.
  QObject::connect(&qd, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid()) reader.setScaledSize(size.scaled(preview->size(), Qt::KeepAspectRatio));
    QImage img = reader.read();
    if (img.isNull())
      preview->clear();
    else
      preview->setPixmap(QPixmap::fromImage(img));
  });
}

// An existing path counts as read-only when it is not writable. A new name counts as read-only
// only when its folder exists and is not writable, so a name in a missing folder passes here.
bool IsReadOnlyChoice(const QString& path) {
  QFileInfo fi(path);
  if (fi.exists()) return !fi.isWritable();
  QFileInfo dir(fi.absolutePath());
  return dir.exists() && !dir.isWritable();
}

}  // namespace

TQtDialogs::TQtDialogs(QWidget* mainWindow) : FMainWindow(mainWindow) {}
TQtDialogs::~TQtDialogs() = default;

// A modal dialog comes first, so a box raised while a file or colour dialog is open sits over that
// dialog rather than behind it.
QWidget* TQtDialogs::Owner() const {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  return FMainWindow;
}

std::unique_ptr<QMessageBox> TQtDialogs::MakeMessageBox(TBoxKind kind, const std::string& text,
                                                        QWidget* owner) {
  auto box = std::make_unique<QMessageBox>(owner);
  box->setWindowTitle(owner ? owner->windowTitle() : QStringLiteral("???"));
  box->setTextFormat(Qt::PlainText);
  box->setText(DisplayText(text));
  box->setIcon(IconOf(kind));
  // The save question defaults to Ja and escapes to Abbrechen. The yes/no kinds make Nein both
  // default and escape, so Enter and Escape both answer no.
  switch (kind) {
    case TBoxKind::Information:
    case TBoxKind::Message:
    case TBoxKind::Error: {
      QPushButton* ok = AddButton(*box, QStringLiteral("OK"), QMessageBox::AcceptRole, baOk);
      box->setDefaultButton(ok);
      box->setEscapeButton(ok);
      break;
    }
    case TBoxKind::SaveQuestion: {
      QPushButton* yes = AddButton(*box, QStringLiteral("&Ja"), QMessageBox::YesRole, baYes);
      AddButton(*box, QStringLiteral("&Nein"), QMessageBox::NoRole, baNo);
      QPushButton* cancel =
          AddButton(*box, QStringLiteral("&Abbrechen"), QMessageBox::RejectRole, baCancel);
      box->setDefaultButton(yes);
      box->setEscapeButton(cancel);
      break;
    }
    case TBoxKind::Question:
    case TBoxKind::Confirmation: {
      AddButton(*box, QStringLiteral("&Ja"), QMessageBox::YesRole, baYes);
      QPushButton* no = AddButton(*box, QStringLiteral("&Nein"), QMessageBox::NoRole, baNo);
      box->setDefaultButton(no);
      box->setEscapeButton(no);
      break;
    }
  }
  return box;
}

// A box closed without pressing a button, as by the window's close button, has no clicked button;
// the escape button's answer then counts. With neither, the answer is baCancel. An OK-only box
// therefore always yields baOk.
int TQtDialogs::RunBox(TBoxKind kind, const std::string& text, QWidget* owner) {
  std::unique_ptr<QMessageBox> box = MakeMessageBox(kind, text, owner);
  box->exec();
  QAbstractButton* clicked = box->clickedButton();
  if (!clicked) clicked = box->escapeButton();
  return clicked ? clicked->property("qvAnswer").toInt() : int(baCancel);
}

void TQtDialogs::ShowInformation(const std::string& text) {
  RunBox(TBoxKind::Information, text, Owner());
}

// Only the main-window placement uses the main window as parent, falling back to the active owner
// when none is set.
void TQtDialogs::ShowMessage(const std::string& text, TMessagePlacement placement) {
  if (placement == TMessagePlacement::MainWindow) {
    RunBox(TBoxKind::Message, text, FMainWindow ? FMainWindow : Owner());
    return;
  }
  // Centred on the screen: a box without parent, with the caption of the would-be owner.
  QWidget* owner = Owner();
  std::unique_ptr<QMessageBox> box = MakeMessageBox(TBoxKind::Message, text, nullptr);
  if (owner) box->setWindowTitle(owner->windowTitle());
  box->exec();
}

void TQtDialogs::ShowError(const std::string& text) {
  RunBox(TBoxKind::Error, text, Owner());
}

TSaveAnswer TQtDialogs::AskSave(const std::string& text) {
  switch (RunBox(TBoxKind::SaveQuestion, text, Owner())) {
    case baYes:
      return TSaveAnswer::Yes;
    case baNo:
      return TSaveAnswer::No;
    default:
      return TSaveAnswer::Cancel;
  }
}

bool TQtDialogs::AskYesNo(const std::string& text) {
  return RunBox(TBoxKind::Question, text, Owner()) == baYes;
}

bool TQtDialogs::Confirm(const std::string& text) {
  return RunBox(TBoxKind::Confirmation, text, Owner()) == baYes;
}

// Parts are taken in pairs, so a trailing description without patterns is dropped. For example,
// "AVI-Dateien *.avi|*.avi" splits into "AVI-Dateien *.avi" and "*.avi", and the description is
// stripped to "AVI-Dateien", giving "AVI-Dateien (*.avi)". The patterns "*.bmp;*.jpg" become
// "*.bmp *.jpg".
QStringList TQtDialogs::QtNameFilters(const std::string& filter) {
  QStringList parts = ToQ(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    const QString description = WithoutPatterns(parts[i]);
    const QString list = patterns.join(QLatin1Char(' '));
    out << (description.isEmpty() ? list : description + QStringLiteral(" (") + list + ')');
  }
  return out;
}

QString TQtDialogs::WithoutPatterns(const QString& description) {
  // Patterns that the description repeats, as "Bilder *.png" or "Alle (*.bmp;*.jpg)": Qt
  // shows the patterns after the description itself.
  static const QRegularExpression trailing(
      QStringLiteral(R"((\s*(\([^()]*\*[^()]*\)|[^\s()]*\*[^\s()]*))+$)"));
  // The expression removes a trailing run of words or parenthesised groups that contain an
  // asterisk. A description made only of patterns, such as "*.avi", becomes empty, and
  // QtNameFilters then shows the bare list.
  return QString(description).remove(trailing).trimmed();
}

QString TQtDialogs::StartFolder(const std::string& folder) {
  // Listing the kernel's pseudo file systems can block the dialog.
  QString path = QFileInfo(ToQ(folder)).canonicalFilePath();
  if (path.isEmpty()) path = QDir::cleanPath(QDir(ToQ(folder)).absolutePath());
  for (const char* root : {"/proc", "/sys"})
    if (path == QLatin1String(root) || path.startsWith(QLatin1String(root) + '/'))
      return ToQ(DefaultDocumentFolder());
  // Any other folder is returned as given, not canonicalised, which lets MakeFileDialog compare it
  // with a path's folder.
  return ToQ(folder);
}

std::unique_ptr<QFileDialog> TQtDialogs::MakeFileDialog(const TFileDialog& dlg, QWidget* owner) {
  auto qd = std::make_unique<QFileDialog>(owner, ToQ(dlg.Title));
  // Qt's own dialog everywhere: the same behaviour on every desktop, and room for a preview.
  qd->setOption(QFileDialog::DontUseNativeDialog, true);
  const bool save = dlg.Kind == TFileDialogKind::Save || dlg.Kind == TFileDialogKind::PictureSave;
  qd->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  qd->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // OverwritePrompt is inverted here because Qt's option suppresses the question.
  qd->setOption(QFileDialog::DontConfirmOverwrite, !dlg.OverwritePrompt);

  QStringList filters = QtNameFilters(dlg.Filter);
  if (!filters.isEmpty()) {
    qd->setNameFilters(filters);
    // FilterIndex is one-based. Any value outside 1..count, such as 0, selects the first filter.
    int index = dlg.FilterIndex >= 1 && dlg.FilterIndex <= filters.size() ? dlg.FilterIndex : 1;
    qd->selectNameFilter(filters[index - 1]);
  }
  QString ext = ToQ(dlg.DefaultExt);
  // Qt wants the suffix without its dot, so ".avi" becomes "avi".
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  qd->setDefaultSuffix(ext);
  if (!dlg.InitialDir.empty()) qd->setDirectory(StartFolder(dlg.InitialDir));
  if (!dlg.FileName.empty()) {
    // A proposed name in a folder not to be listed keeps only its name.
    const QFileInfo name(ToQ(dlg.FileName));
    // A bare name such as "Film.AVI" has the path "." and is kept whole. A name under /proc gets a
    // different folder from StartFolder, so only its file name is preselected.
    const bool listable = name.path() == "." || StartFolder(FromQ(name.path())) == name.path();
    qd->selectFile(listable ? ToQ(dlg.FileName) : name.fileName());
  }
  if (dlg.Kind == TFileDialogKind::PictureOpen) AddPicturePreview(*qd);
  return qd;
}

// The selected filter is turned back into a one-based index. FilterIndex is left unchanged when
// the filter is not found in the list.
void TQtDialogs::TakeFileDialogResult(const QFileDialog& qd, TFileDialog& dlg) {
  QStringList files = qd.selectedFiles();
  if (!files.isEmpty()) dlg.FileName = FromQ(files.first());
  qsizetype index = qd.nameFilters().indexOf(qd.selectedNameFilter());
  if (index >= 0) dlg.FilterIndex = int(index) + 1;
}

// A cancelled dialog returns false and leaves dlg untouched. A read-only choice shows a box owned
// by the file dialog, then runs the same dialog again with its folder and name kept.
bool TQtDialogs::ExecuteFileDialog(TFileDialog& dlg) {
  std::unique_ptr<QFileDialog> qd = MakeFileDialog(dlg, Owner());
  for (;;) {
    if (qd->exec() != QDialog::Accepted || qd->selectedFiles().isEmpty()) return false;
    const QString chosen = qd->selectedFiles().first();
    if (dlg.RefuseReadOnly && IsReadOnlyChoice(chosen)) {
      RunBox(TBoxKind::Information,
             FromQ(chosen) + "\rist schreibgeschützt.\r" +
                 "Bitte wählen Sie einen anderen Dateinamen.",
             qd.get());
      continue;
    }
    TakeFileDialogResult(*qd, dlg);
    return true;
  }
}

// Qt's own colour dialog is forced. On cancel, color keeps its old value; otherwise the chosen
// colour is packed with RGB.
bool TQtDialogs::ChooseColor(TColor& color) {
  QColorDialog qd(QColor(GetRValue(color), GetGValue(color), GetBValue(color)), Owner());
  qd.setOption(QColorDialog::DontUseNativeDialog, true);
  if (qd.exec() != QDialog::Accepted) return false;
  QColor c = qd.selectedColor();
  color = RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
  return true;
}

}  // namespace qv
