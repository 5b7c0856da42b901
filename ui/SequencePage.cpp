// SPDX-License-Identifier: GPL-3.0-or-later
#include "SequencePage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Guarded.h"
#include "HistoryComboBox.h"
#include "MorphForm.h"
#include "MultiMorph.h"
#include "QtStrings.h"

namespace qv {

namespace {

// The size of both picture cells; loaded pictures are scaled to fit inside it with their aspect
// ratio kept.
constexpr int kImageWidth = 120, kImageHeight = 105;

// The whole text as a decimal integer (an optional sign, then digits only).
bool ParseInteger(const QString& text, int32_t& value) {
  // On failure value is left untouched, so callers keep the number they had; " 12 " gives 12,
  // while "12a" or an empty text fail.
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (ok) value = v;
  return ok;
}

}  // namespace

// Controls are created before any signal is connected, so the initial values set in CreateControls
// run no change handler.
TSequencePage::TSequencePage(TForm1& form, TMultiMorph& multiMorph, QWidget* parent)
    : QWidget(parent), FForm(form), FMultiMorph(multiMorph) {
  setObjectName(QStringLiteral("SequencePage"));
  CreateControls();
  ConnectControls();
}

void TSequencePage::CreateControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* tools = new QWidget;
  tools->setObjectName(QStringLiteral("PanelSeqTop"));
  tools->setFixedHeight(29);
  auto* toolRow = new QHBoxLayout(tools);
  toolRow->setContentsMargins(2, 1, 2, 1);
  toolRow->setSpacing(1);
  // The loop takes the addresses of the two member pointers so that each field is assigned its new
  // button.
  for (QToolButton** b : {&SpeedButtonSeqSave, &SpeedButtonSeqSettings}) {
    *b = new QToolButton;
    (*b)->setAutoRaise(true);
    (*b)->setIconSize(QSize(22, 22));
    (*b)->setFocusPolicy(Qt::TabFocus);
    (*b)->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolRow->addWidget(*b);
  }
  SpeedButtonSeqSave->setObjectName(QStringLiteral("SpeedButtonSeqSave"));
  SpeedButtonSeqSettings->setObjectName(QStringLiteral("SpeedButtonSeqSettings"));
  toolRow->addStretch(1);
  outer->addWidget(tools);

  auto* body = new QWidget;
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(4, 4, 4, 4);
  ListBoxSequences = new QListWidget;
  ListBoxSequences->setObjectName(QStringLiteral("ListBoxSequences"));
  ListBoxSequences->setFixedWidth(198);
  ListBoxSequences->setMinimumHeight(353);
  // A custom context menu makes the list emit customContextMenuRequested, which ConnectControls
  // answers with PopupMenuSeq.
  ListBoxSequences->setContextMenuPolicy(Qt::CustomContextMenu);
  row->addWidget(ListBoxSequences, 0, Qt::AlignTop);

  auto* panel = new QWidget;
  auto* grid = new QGridLayout(panel);
  // Created without a parent; adding it to the grid makes the panel its parent.
  HistoryComboBoxMorphName = new THistoryComboBox(nullptr, "Form1\\HistoryComboBoxMorphName");
  HistoryComboBoxMorphName->setObjectName(QStringLiteral("HistoryComboBoxMorphName"));
  HistoryComboBoxMorphName->setMinimumWidth(300);
  SpeedButtonOpenMorph = new QToolButton;
  SpeedButtonOpenMorph->setObjectName(QStringLiteral("SpeedButtonOpenMorph"));
  SpeedButtonOpenMorph->setIcon(QIcon(QStringLiteral(":/icons/16/file-open.png")));
  SpeedButtonOpenMorph->setText(QStringLiteral("..."));
  grid->addWidget(HistoryComboBoxMorphName, 0, 0, 1, 2);
  grid->addWidget(SpeedButtonOpenMorph, 0, 2);

  SpinEditSubSeqNr = new QSpinBox;
  SpinEditSubSeqNr->setObjectName(QStringLiteral("SpinEditSubSeqNr"));
  SpinEditSubSeqNr->setRange(0, 10);  // 0 is a sub-sequence of its own, as in the files
  SpinEditSubSeqNr->setValue(1);
  grid->addWidget(new QLabel(QStringLiteral("Teilsequenz:")), 1, 0);
  grid->addWidget(SpinEditSubSeqNr, 1, 1);

  ComboBoxAlign = new QComboBox;
  ComboBoxAlign->setObjectName(QStringLiteral("ComboBoxAlign"));
  // Only the four rows: a typed text would leave the member an alignment outside them.
  ComboBoxAlign->setEditable(false);
  ComboBoxAlign->addItems({QStringLiteral("angegebenes x-Offset"), QStringLiteral("links"),
                           QStringLiteral("rechts"), QStringLiteral("zentriert")});
  // The row index is used as the alignment value itself, since ComboBoxAlignChange casts the
  // current index to THorzAlign.
  ComboBoxAlign->setCurrentIndex(ha_center);
  grid->addWidget(new QLabel(QStringLiteral("horizontale Ausrichtung:")), 2, 0);
  grid->addWidget(ComboBoxAlign, 2, 1);

  LabeledEditXPosition = new QLineEdit(QStringLiteral("0"));
  LabeledEditXPosition->setObjectName(QStringLiteral("LabeledEditXPosition"));
  // The x position can only be typed while the alignment is ha_none; ComboBoxAlignChange turns the
  // field on and off.
  LabeledEditXPosition->setEnabled(false);
  grid->addWidget(new QLabel(QStringLiteral("X-Position:")), 3, 0);
  grid->addWidget(LabeledEditXPosition, 3, 1);

  BitBtnMorphProps = new QPushButton(QStringLiteral("Eigenschaften"));
  BitBtnMorphProps->setObjectName(QStringLiteral("BitBtnMorphProps"));
  grid->addWidget(BitBtnMorphProps, 4, 1);

  auto* images = new QHBoxLayout;
  // The first label shows the member's start picture (Source1), the second its end picture
  // (Source2).
  for (QLabel** image : {&ImageSeqMorph1, &ImageSeqMorph9}) {
    *image = new QLabel;
    (*image)->setFixedSize(kImageWidth, kImageHeight);
    (*image)->setAlignment(Qt::AlignCenter);
    (*image)->setFrameShape(QFrame::StyledPanel);
    images->addWidget(*image);
  }
  ImageSeqMorph1->setObjectName(QStringLiteral("ImageSeqMorph1"));
  ImageSeqMorph9->setObjectName(QStringLiteral("ImageSeqMorph9"));
  images->addStretch(1);
  grid->addLayout(images, 5, 0, 1, 3);

  BitBtnRenderNow = new QPushButton(QStringLiteral("jetzt rendern"));
  BitBtnRenderNow->setObjectName(QStringLiteral("BitBtnRenderNow"));
  grid->addWidget(BitBtnRenderNow, 6, 1);
  // The stretching row and column below and right of the controls take up the spare space, keeping
  // the controls packed at the top left.
  grid->setRowStretch(7, 1);
  grid->setColumnStretch(3, 1);
  row->addWidget(panel, 1);
  outer->addWidget(body, 1);

  // Parented to the page so Qt deletes it with the page; its two actions are added in
  // ConnectControls.
  PopupMenuSeq = new QMenu(this);
  PopupMenuSeq->setObjectName(QStringLiteral("PopupMenuSeq"));
}

void TSequencePage::ConnectControls() {
  // Each handler runs its command through Guarded.
  connect(ListBoxSequences, &QListWidget::itemClicked, this,
          [this] { Guarded([this] { ShowSeqMorph(); }); });
  QAction* add = PopupMenuSeq->addAction(QStringLiteral("Morhing hinzufügen"));
  add->setObjectName(QStringLiteral("ActionSeqAddMorph"));
  QAction* del = PopupMenuSeq->addAction(QStringLiteral("Morphing entfernen"));
  del->setObjectName(QStringLiteral("ActionSeqDelMorph"));
  // The pop-up position decides which entry "Morphing entfernen" removes.
  connect(ListBoxSequences, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // The position is kept in viewport coordinates, as itemAt in DelMorphingAt expects; only the
    // pop-up itself needs it mapped to the screen.
    FPopupPos = pos;
    PopupMenuSeq->popup(ListBoxSequences->viewport()->mapToGlobal(pos));
  });
  connect(add, &QAction::triggered, this, [this] { Guarded([this] { AddMorphingClick(); }); });
  connect(del, &QAction::triggered, this,
          [this] { Guarded([this] { DelMorphingAt(FPopupPos); }); });
  connect(HistoryComboBoxMorphName, &QComboBox::currentTextChanged, this,
          [this] { Guarded([this] { HistoryComboBoxMorphNameChange(); }); });
  connect(SpeedButtonOpenMorph, &QToolButton::clicked, this,
          [this] { Guarded([this] { OpenMorphClick(); }); });
  // This signal also fires when ShowSeqMorph sets the value; the FShowing flag keeps that from
  // writing back into the member.
  connect(SpinEditSubSeqNr, &QSpinBox::valueChanged, this,
          [this] { Guarded([this] { SpinEditSubSeqNrChange(); }); });
  connect(ComboBoxAlign, &QComboBox::currentIndexChanged, this,
          [this] { Guarded([this] { ComboBoxAlignChange(); }); });
  connect(LabeledEditXPosition, &QLineEdit::textChanged, this,
          [this] { Guarded([this] { LabeledEditXPositionChange(); }); });
  connect(BitBtnRenderNow, &QPushButton::clicked, this,
          [this] { Guarded([this] { FForm.RenderMultiMorphAVI(FMultiMorph); }); });
}

// --- list -----------------------------------------------------------------------------------

TMorphing* TSequencePage::SelectedSeqMorph() const {
  // List rows map one to one onto members because RefreshSeqList adds them in member order; a row
  // of -1 or past the end gives nullptr.
  const int row = ListBoxSequences->currentRow();
  if (row < 0 || row >= FMultiMorph.Count()) return nullptr;
  return &FMultiMorph.Morphs(row);
}

void TSequencePage::SelectRow(int row) {
  if (row < 0 || row >= ListBoxSequences->count()) {
    // An out-of-range row clears both the current row and the selection, so SelectedSeqMorph then
    // answers nullptr.
    ListBoxSequences->setCurrentRow(-1);
    ListBoxSequences->clearSelection();
  } else {
    ListBoxSequences->setCurrentRow(row);
  }
}

void TSequencePage::RefreshSeqList() {
  // Read before clear, which resets the current row.
  const int selected = ListBoxSequences->currentRow();
  ListBoxSequences->clear();
  for (int i = 0; i < FMultiMorph.Count(); ++i)
    ListBoxSequences->addItem(ToQ(FMultiMorph.Morphs(i).Name()));
  // With three members a selected row 1 stays 1; a row 3 left over after a removal becomes 2; with
  // no members the row is -1 and SelectRow clears the selection.
  SelectRow(selected >= 0 && selected < FMultiMorph.Count() ? selected : FMultiMorph.Count() - 1);
}

void TSequencePage::ShowPicture(QLabel* image, const std::string& fileName) {
  QPixmap picture;
  // A missing name, a path that is no file or a picture that fails to load all leave the label
  // empty.
  if (!fileName.empty() && QFileInfo(ToQ(fileName)).isFile() && picture.load(ToQ(fileName)))
    image->setPixmap(
        picture.scaled(kImageWidth, kImageHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  else
    image->clear();
}

void TSequencePage::ShowSeqMorph() {
  TMorphing* m = SelectedSeqMorph();
  if (m) {
    // While set, the change handlers of the boxes return at once, so filling them does not write
    // back into the member or mark the sequence modified.
    FShowing = true;
    ShowPicture(ImageSeqMorph1, m->Source1().SourceImageName());
    ShowPicture(ImageSeqMorph9, m->Source2().SourceImageName());
    // The member's own number, also when a file holds one outside the usual range.
    const int32_t subSeq = m->SubSeq();
    // The range is widened to include the member's number, so 14 gives 0 to 14 and -2 gives -2 to
    // 10; without this the spin box would clamp the shown value.
    SpinEditSubSeqNr->setRange(std::min(0, subSeq), std::max(10, subSeq));
    SpinEditSubSeqNr->setValue(subSeq);
    // An alignment outside the four rows leaves the box on its previous row.
    if (m->HorzAlign() >= ha_none && m->HorzAlign() <= ha_center)
      ComboBoxAlign->setCurrentIndex(m->HorzAlign());
    LabeledEditXPosition->setText(QString::number(m->Offset().X));
    HistoryComboBoxMorphName->SetText(m->FileName());
    FShowing = false;
  } else if (FMultiMorph.Count() == 0) {
    ImageSeqMorph1->clear();
    ImageSeqMorph9->clear();
  }
  ListBoxSequences->viewport()->update();
}

// --- commands -------------------------------------------------------------------------------

void TSequencePage::AddMorphingClick() {
  // The new member is appended, so after refilling the list the last row is the new one.
  FMultiMorph.AddMorphing(std::make_unique<TMorphing>());
  FMultiMorph.SetModified(true);
  RefreshSeqList();
  SelectRow(FMultiMorph.Count() - 1);
  ShowSeqMorph();
}

void TSequencePage::DelMorphingAt(const QPoint& pos) {
  // A pop-up opened over the empty part of the list has no item, and the command then does
  // nothing.
  QListWidgetItem* item = ListBoxSequences->itemAt(pos);
  if (!item) return;
  const int index = ListBoxSequences->row(item);
  FMultiMorph.DelMorphing(index);
  FMultiMorph.SetModified(true);
  RefreshSeqList();
  // Selects the entry above the removed one; removing row 0 leaves nothing selected, since
  // SelectRow clears for -1.
  SelectRow(index - 1);
  ShowSeqMorph();
}

void TSequencePage::HistoryComboBoxMorphNameChange() {
  if (FShowing) return;
  TMorphing* m = SelectedSeqMorph();
  const std::string fn = HistoryComboBoxMorphName->Text();
  // While a name is typed, the box keeps the text until it names a project.
  if (!m || fn.empty() || !QFileInfo(ToQ(fn)).isFile() || !m->LoadFromFile(fn)) return;
  m->SetwithBG(false);  // the sequence's background stands in for the member's own
  FMultiMorph.SetModified(true);
  // Only the entry's text is updated, so the list keeps its selection.
  if (QListWidgetItem* item = ListBoxSequences->currentItem()) item->setText(ToQ(m->Name()));
  ShowSeqMorph();
}

void TSequencePage::OpenMorphClick() {
  // The form's shared dialog is set up anew each time, since other commands may leave other
  // settings in it.
  TFileDialog& dlg = FForm.OpenDialog();
  dlg.Kind = TFileDialogKind::Open;
  dlg.Title = "Quorvel-Projekt wählen";
  dlg.Filter = "Quorvel-Projekte *.qvp|*.qvp";
  dlg.FilterIndex = 1;
  if (!Dialogs().ExecuteFileDialog(dlg)) return;
  HistoryComboBoxMorphName->SetText(dlg.FileName);
  HistoryComboBoxMorphName->SaveItems();
  // Called directly because the box's change signal fires only when its text changes, so choosing
  // the file already named in the box still loads it.
  HistoryComboBoxMorphNameChange();
  ShowSeqMorph();  // a chosen file that is no project leaves the member's name in the box
}

void TSequencePage::SpinEditSubSeqNrChange() {
  if (FShowing) return;
  // ChangeMember marks the sequence modified only if the number really changed.
  if (TMorphing* m = SelectedSeqMorph())
    ChangeMember(*m, [&] { m->SetSubSeq(SpinEditSubSeqNr->value()); });
}

void TSequencePage::ComboBoxAlignChange() {
  if (FShowing) return;
  TMorphing* m = SelectedSeqMorph();
  const int row = ComboBoxAlign->currentIndex();
  // An index of -1, when the box has no current row, changes nothing.
  if (!m || row < ha_none || row > ha_center) return;
  // Turned off first; only the ha_none branch below turns it back on.
  LabeledEditXPosition->setEnabled(false);
  const THorzAlign align = THorzAlign(row);
  ChangeMember(*m, [&] {
    m->SetHorzAlign(align);
    int32_t x = m->Offset().X;
    if (align == ha_none) {
      // The member takes the number the box shows, which is what the user sees and edits.
      LabeledEditXPosition->setEnabled(true);
      // When the field holds no valid integer, x keeps the member's current offset.
      ParseInteger(LabeledEditXPosition->text(), x);
    } else {
      // For the other alignments AlignedLeft derives the left position from the member's width and
      // the sequence's width, starting from the current x.
      x = AlignedLeft(align, x, m->Width(), FMultiMorph.Width());
    }
    // Only the horizontal offset changes; Y is carried over.
    m->SetOffset(TPoint{x, m->Offset().Y});
  });
}

void TSequencePage::LabeledEditXPositionChange() {
  if (FShowing) return;
  TMorphing* m = SelectedSeqMorph();
  int32_t x = 0;
  // Text that is no integer yet, such as a lone "-" while typing, changes nothing.
  if (m && ParseInteger(LabeledEditXPosition->text(), x))
    ChangeMember(*m, [&] { m->SetOffset(TPoint{x, m->Offset().Y}); });
}

void TSequencePage::ChangeMember(TMorphing& m, const std::function<void()>& change) {
  // The three values are taken before the change and compared after it; setting a value to what it
  // already was leaves the modified flag as it is, and nothing here ever clears it.
  const int32_t subSeq = m.SubSeq();
  const THorzAlign align = m.HorzAlign();
  const TPoint offset = m.Offset();
  change();
  if (m.SubSeq() != subSeq || m.HorzAlign() != align || m.Offset() != offset)
    FMultiMorph.SetModified(true);
}

}  // namespace qv
