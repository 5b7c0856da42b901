// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormOpt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "FileUtil.h"
#include "HistoryComboBox.h"
#include "IniValues.h"
#include "Morph.h"
#include "MorphError.h"
#include "TabPages.h"
#include "UserSettings.h"

namespace qv {

// The order counts: these are the rows of ComboBoxFormat and, copied in FormCreate, of
// ComboBoxBGFormat. Only entries before kCustomFormatIndex are matched by size.
const TSizePreset kSizePresets[kPresetCount] = {
    {"3:4-Porträt Full HD (810 x 1080)", 810, 1080},
    {"3:4-Porträt HD 720p (540 x 720)", 540, 720},
    {"3:4-Porträt DV (432 x 576)", 432, 576},
    {"Full HD (1920 x 1080)", 1920, 1080},
    {"HD 720p (1280 x 720)", 1280, 720},
    {"DV (768 x 576)", 768, 576},
    {"nutzerdefiniertes Format", 0, 0},
};

// Example: 1280 x 720 answers 4 (HD 720p); 1000 x 720 matches no preset and answers
// kCustomFormatIndex.
int SizeToFormatIndex(int32_t w, int32_t h) {
  for (int i = 0; i < kCustomFormatIndex; ++i)
    if (kSizePresets[i].Width == w && kSizePresets[i].Height == h) return i;
  return kCustomFormatIndex;
}

// Every typed number in the dialog goes through this, so all boxes read numbers the same way.
int32_t BoxNumber(const std::string& text) {
  return ScanInteger(text, 1).Value;
}

namespace {

// The settings section of the switches this dialog stores at once: Autoplay, AutoplayInt and
// CompressDia.
constexpr const char* kOpt = "Opt";
// The colour of a frame rate the dialog does not take: dark red (204 as colour value).
const QColor kInvalidRateColor(204, 0, 0);

QString ToQ(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
QString Number(int32_t v) {
  return QString::number(v);
}
// The document's "\r\n" line breaks as a text field shows them.
QString FieldText(const std::string& s) {
  // "\r\n" is replaced first; if lone '\r' were replaced first, each "\r\n" would become two line
  // breaks.
  QString t = ToQ(s);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

bool ReadOpt(const char* key, bool def) {
  // Without a settings store the default is answered.
  TUserSettings* s = CurrentUserSettings();
  return s ? s->readBool(kOpt, key, def) : def;
}
void WriteOpt(const char* key, bool value) {
  // Without a settings store the change is not kept beyond the dialog.
  if (TUserSettings* s = CurrentUserSettings()) s->writeBool(kOpt, key, value);
}

// Seconds rounded up, as the duration box shows a transition counted in frames.
int32_t SecondsRoundedUp(int32_t frames, int32_t fps) {
  // Integer ceiling, which needs fps > 0: 100 frames at 25 fps gives (100 + 24) / 25 = 4, and 101
  // frames gives 5.
  return (frames + fps - 1) / fps;
}

// "Breite:" and "Höhe:" with their boxes in two rows of grid, from row on.
void AddSizeRows(QGridLayout& grid, int row, const char* widthHist, const char* heightHist,
                 THistoryComboBox*& width, THistoryComboBox*& height) {
  // The boxes are created without a parent; addWidget below hands them to the grid's widget.
  width = new THistoryComboBox(nullptr, widthHist);
  height = new THistoryComboBox(nullptr, heightHist);
  grid.addWidget(new QLabel("Breite:"), row, 0);
  grid.addWidget(width, row, 1);
  grid.addWidget(new QLabel("Höhe:"), row + 1, 0);
  grid.addWidget(height, row + 1, 1);
}

constexpr const char* kEasingHint =
    "gleichmäßig beschleunigt/gebremst:\n"
    "Das Morphing beginnt langsam, wird dann schneller\n"
    "und zum Ende hin wieder langsamer.\n"
    "So schließt es ohne Ruck an vorangehende\n"
    "und folgende Standbilder an.";

}  // namespace

// --- colour field ----------------------------------------------------------------------------

TColorField::TColorField(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Box);
  // The frame paints its palette's Window colour, which SetColor sets. Starting at black gives
  // Color() a value before ActivateSettings runs.
  setAutoFillBackground(true);
  setCursor(Qt::PointingHandCursor);
  setMinimumSize(60, 22);
  SetColor(clBlack);
}

void TColorField::SetColor(TColor c) {
  FColor = c;
  QPalette p = palette();
  // TColor is split into its red, green and blue parts for QColor.
  p.setColor(QPalette::Window, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  setPalette(p);
}

void TColorField::mousePressEvent(QMouseEvent* e) {
  // OnClick runs only for a left press and only when it is set; the base handler still runs for
  // every press.
  if (e->button() == Qt::LeftButton && OnClick) OnClick();
  QFrame::mousePressEvent(e);
}

// --- creation --------------------------------------------------------------------------------

TFormSettings::TFormSettings(QWidget* parent) : QDialog(parent) {
  setObjectName("FormSettings");
  setWindowTitle("Einstellungen");
  setModal(true);
  // The order of addTab fixes the tab indexes that SetPageVisible, PageVisible and SetActivePage
  // take: 0 background, 1 morphing, 2 AVI, 3 properties.
  PageControl1 = new QTabWidget(this);
  PageControl1->addTab(CreateBackgroundPage(), "Hintergrund");
  PageControl1->addTab(CreateMorphingPage(), "Morphing");
  PageControl1->addTab(CreateAVIPage(), "AVI");
  PageControl1->addTab(CreatePropertiesPage(), "Eigenschaften");

  auto* buttons = new QDialogButtonBox(this);
  // OK and Cancel only close the dialog; the values reach a document only through ObtainSettings.
  ButtonOK = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ButtonCancel = buttons->addButton("Abbrechen", QDialogButtonBox::RejectRole);
  ButtonOK->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border

  // FormCreate runs after every page exists, because it copies ComboBoxFormat's rows into
  // ComboBoxBGFormat.
  ConnectControls();
  FormCreate();
}

TFormSettings::~TFormSettings() = default;

QWidget* TFormSettings::CreateBackgroundPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->addWidget(new QLabel("Format des umgebenden Hintergrunds:"), 0, 0, 1, 3);
  ComboBoxBGFormat = new QComboBox;
  grid->addWidget(ComboBoxBGFormat, 1, 0, 1, 3);
  AddSizeRows(*grid, 2, "FormSettings\\HistoryComboBoxBGWidth",
              "FormSettings\\HistoryComboBoxBGHeight", HistoryComboBoxBGWidth,
              HistoryComboBoxBGHeight);
  ComboBoxBgType = new QComboBox;
  // Rows are cast to and from TBgType, so their order must follow bg_Color, bg_Pict and bg_Video;
  // the blank fourth row stands for no type.
  ComboBoxBgType->addItems({"Hintergrundfarbe", "Hintergrundbild", "Hintergrundvideo", " "});
  grid->addWidget(ComboBoxBgType, 4, 0, 1, 3);
  ShapeBgColor = new TColorField;
  ShapeBgColor->setToolTip("Hier Klicken, um die Farbe zu ändern");
  grid->addWidget(ShapeBgColor, 5, 0, 1, 3);
  HistoryComboBoxBgFileName =
      new THistoryComboBox(nullptr, "FormSettings\\HistoryComboBoxBgFileName");
  HistoryComboBoxBgFileName->setMinimumWidth(260);
  grid->addWidget(HistoryComboBoxBgFileName, 6, 0, 1, 2);
  SpeedButtonBgFile = new QToolButton;
  SpeedButtonBgFile->setIcon(QIcon(":/icons/picture-open.png"));
  SpeedButtonBgFile->setText("...");
  grid->addWidget(SpeedButtonBgFile, 6, 2);
  grid->setRowStretch(7, 1);
  return page;
}

QWidget* TFormSettings::CreateMorphingPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);

  PanelSize = new QWidget;
  auto* size = new QGridLayout(PanelSize);
  size->setContentsMargins(0, 0, 0, 0);
  size->addWidget(new QLabel("Format:"), 0, 0);
  ComboBoxFormat = new QComboBox;
  // One row per preset, in array order, so a row index is a kSizePresets index.
  for (const TSizePreset& p : kSizePresets) ComboBoxFormat->addItem(p.Text);
  size->addWidget(ComboBoxFormat, 0, 1, 1, 2);
  AddSizeRows(*size, 1, "FormSettings\\HistoryComboBoxWidth", "FormSettings\\HistoryComboBoxHeight",
              HistoryComboBoxWidth, HistoryComboBoxHeight);
  CheckBoxAspect = new QCheckBox("Seitenverhältnis erhalten");
  CheckBoxAspect->setChecked(true);
  CheckBoxAspect->setToolTip(
      "Soll bei Eingabe der Breite bzw. der Höhe der jeweils andere Wert proportional mit "
      "verändert werden?");
  size->addWidget(CheckBoxAspect, 1, 2);
  CheckBoxWithBG = new QCheckBox("mit umgebendem Hintergrund");
  size->addWidget(CheckBoxWithBG, 2, 2);
  layout->addWidget(PanelSize);

  auto* timing = new QGridLayout;
  timing->addWidget(new QLabel("Dauer des Morphings:"), 0, 0);
  HistoryComboBoxDuration = new THistoryComboBox(nullptr, "FormSettings\\HistoryComboBoxDuration");
  timing->addWidget(HistoryComboBoxDuration, 0, 1);
  ComboBoxUnit = new QComboBox;
  ComboBoxUnit->addItems({"Sekunden", "Frames"});
  timing->addWidget(ComboBoxUnit, 0, 2);
  timing->addWidget(new QLabel("zusätzliche Standbilder"), 1, 0, 1, 3);
  EditStillStart = new QLineEdit("0");
  LabelStillStart = new QLabel("Frames/Sekunden am Anfang");
  timing->addWidget(EditStillStart, 2, 1);
  timing->addWidget(LabelStillStart, 2, 2);
  EditStillEnd = new QLineEdit("0");
  LabelStillEnd = new QLabel("Frames/Sekunden am Ende");
  timing->addWidget(EditStillEnd, 3, 1);
  timing->addWidget(LabelStillEnd, 3, 2);
  layout->addLayout(timing);

  RadioGroupEasing = new QGroupBox("Verlauf: ");
  RadioGroupEasing->setToolTip(kEasingHint);
  auto* easing = new QVBoxLayout(RadioGroupEasing);
  // The button ids are the easing index: 0 linear, 1 smooth at both ends, 2 smooth at the start
  // only, 3 smooth at the end only. ActivateSettings and ObtainSettings map to and from this.
  EasingButtons = new QButtonGroup(this);
  const char* rows[] = {"linearer Fortschritt", "gleichmäßig beschleunigt/gebremst",
                        "gleichmäßig beschleunigt am Anfang", "gleichmäßig gebremst am Ende"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(rows[i]);
    EasingButtons->addButton(b, i);
    easing->addWidget(b);
  }
  // Row 1 is the start value until ActivateSettings shows a document's easing.
  SetEasingIndex(1);
  layout->addWidget(RadioGroupEasing);
  layout->addStretch(1);
  return page;
}

QWidget* TFormSettings::CreateAVIPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  ComboBoxFPS = new QComboBox;
  ComboBoxFPS->setEditable(true);
  // A typed rate is not added to the list; ComboBoxFPSChange reads it from the edit text.
  ComboBoxFPS->setInsertPolicy(QComboBox::NoInsert);
  // Row 0 ("25") matches the 25 fps that FormCreate sets and selects.
  ComboBoxFPS->addItems({"25", "24", "30", "50", "60"});
  form->addRow("Bilder/Sekunde:", ComboBoxFPS);
  ComboBoxInterlace = new QComboBox;
  ComboBoxInterlace->addItems(
      {"progressiv (kein Zeilensprung)", "oberes Halbbild zuerst", "unteres Halbbild zuerst"});
  form->addRow(ComboBoxInterlace);
  layout->addLayout(form);
  CheckBoxCompress = new QCheckBox("Videodaten komprimieren");
  CheckBoxCompress->setToolTip(
      "Soll beim Erzeugen der AVI-Datei die Auswahl eines Kompressionsverfahrens angeboten "
      "werden?");
  layout->addWidget(CheckBoxCompress);
  CheckBoxAutoPlay = new QCheckBox("nach Fertigstellung automatisch abspielen");
  CheckBoxAutoPlay->setToolTip("nach AVI-Erzeugung automatisch abspielen");
  layout->addWidget(CheckBoxAutoPlay);
  CheckBoxAutoPlayIntern = new QCheckBox("internen Player verwenden");
  layout->addWidget(CheckBoxAutoPlayIntern);
  layout->addStretch(1);
  return page;
}

QWidget* TFormSettings::CreatePropertiesPage() {
  // The properties page is the read-only text field itself, filled by ActivateSettings for a
  // morphing.
  MemoProperties = new QPlainTextEdit;
  MemoProperties->setReadOnly(true);
  return MemoProperties;
}

void TFormSettings::ConnectControls() {
  // Typing and choosing from the list run the handlers; setting a text from the program does
  // not, as with the controls this dialog was designed with.
  auto onEdit = [this](THistoryComboBox* box, void (TFormSettings::*handler)()) {
    connect(box->lineEdit(), &QLineEdit::textEdited, this, handler);
    // activated also fires when the same list entry is chosen again, so the handler runs for every
    // choice.
    connect(box, &QComboBox::activated, this, handler);
  };
  onEdit(HistoryComboBoxWidth, &TFormSettings::HistoryComboBoxWidthChange);
  onEdit(HistoryComboBoxHeight, &TFormSettings::HistoryComboBoxHeightChange);
  onEdit(HistoryComboBoxDuration, &TFormSettings::HistoryComboBoxDurationChange);
  connect(ComboBoxFPS->lineEdit(), &QLineEdit::textEdited, this, &TFormSettings::ComboBoxFPSChange);
  connect(ComboBoxFPS, &QComboBox::activated, this, &TFormSettings::ComboBoxFPSChange);
  connect(ComboBoxFormat, &QComboBox::activated, this, &TFormSettings::ComboBoxFormatChange);
  connect(ComboBoxBGFormat, &QComboBox::activated, this, &TFormSettings::ComboBoxBGFormatChange);
  connect(ComboBoxUnit, &QComboBox::activated, this, &TFormSettings::ComboBoxUnitChange);
  connect(ComboBoxInterlace, &QComboBox::activated, this, &TFormSettings::ComboBoxInterlaceChange);
  connect(ComboBoxBgType, &QComboBox::activated, this, &TFormSettings::ComboBoxBgTypeChange);
  connect(EditStillStart, &QLineEdit::textEdited, this, &TFormSettings::EditStillStartChange);
  connect(EditStillEnd, &QLineEdit::textEdited, this, &TFormSettings::EditStillEndChange);
  // OnClick is a plain function member, not a signal; TColorField calls it from mousePressEvent.
  ShapeBgColor->OnClick = [this] { ShapeBgColorClick(); };
  connect(SpeedButtonBgFile, &QToolButton::clicked, this, &TFormSettings::SpeedButtonBgFileClick);
  connect(CheckBoxWithBG, &QCheckBox::clicked, this, &TFormSettings::CheckBoxWithBGClick);
  connect(CheckBoxCompress, &QCheckBox::clicked, this, &TFormSettings::CheckBoxCompressClick);
  connect(CheckBoxAutoPlay, &QCheckBox::clicked, this, &TFormSettings::CheckBoxAutoPlayClick);
  connect(CheckBoxAutoPlayIntern, &QCheckBox::clicked, this,
          &TFormSettings::CheckBoxAutoPlayInternClick);
}

void TFormSettings::FormCreate() {
  // A box that already shows a text keeps it; only empty boxes get these start values.
  if (HistoryComboBoxWidth->Text().empty()) HistoryComboBoxWidth->SetText("810");
  if (HistoryComboBoxHeight->Text().empty()) HistoryComboBoxHeight->SetText("1080");
  if (HistoryComboBoxDuration->Text().empty()) HistoryComboBoxDuration->SetText("4");
  // 100 frames at 25 fps are 4 seconds, which matches the duration text "4" set above.
  FFramesPerSecond = 25;
  FFramesMorph = 100;
  FAutoPlay = ReadOpt("Autoplay", true);
  CheckBoxAutoPlay->setChecked(FAutoPlay);
  FAutoPlayIntern = ReadOpt("AutoplayInt", true);
  CheckBoxAutoPlayIntern->setChecked(FAutoPlayIntern);
  // The internal-player switch can only be used while auto play is on, the same rule
  // CheckBoxAutoPlayClick keeps.
  CheckBoxAutoPlayIntern->setEnabled(FAutoPlay);
  CheckBoxCompress->setChecked(ReadOpt("CompressDia", false));
  SetInterlaceType(it_upperFirst);
  ComboBoxBGFormat->clear();
  // The background format list gets the same rows as ComboBoxFormat, so both share the
  // kSizePresets indexes.
  for (int i = 0; i < ComboBoxFormat->count(); ++i)
    ComboBoxBGFormat->addItem(ComboBoxFormat->itemText(i));
  ComboBoxFPS->setCurrentIndex(0);
}

// --- pages -----------------------------------------------------------------------------------

void TFormSettings::SetPageVisible(int page, bool visible) {
  SetTabShown(*PageControl1, page, visible);
}

bool TFormSettings::PageVisible(int page) const {
  return PageControl1->isTabVisible(page);
}

void TFormSettings::SetActivePage(int page) {
  // A hidden page is never shown without its tab: the first visible one comes instead.
  for (int i = 0; i < PageControl1->count() && !PageControl1->isTabVisible(page); ++i) page = i;
  PageControl1->setCurrentIndex(page);
}

int TFormSettings::ActivePage() const {
  return PageControl1->currentIndex();
}

int TFormSettings::EasingIndex() const {
  // QButtonGroup answers -1 when no button is checked.
  return EasingButtons->checkedId();
}

void TFormSettings::SetEasingIndex(int row) {
  // A row without a button (outside 0 to 3) changes nothing.
  if (QAbstractButton* b = EasingButtons->button(row)) b->setChecked(true);
}

// --- values ----------------------------------------------------------------------------------

bool TFormSettings::InSeconds() const {
  return FDurationUnit == du_seconds;
}

std::string TFormSettings::UnitName() const {
  return InSeconds() ? "Sekunden" : "Frames";
}

// fromBox is true when the box already shows the typed text, so it is not rewritten while the user
// types. The format row is matched on the new width and the current height; ComboBoxFormatChange
// sets both, so it ends on the preset row.
void TFormSettings::SetMWidth(int32_t v, bool fromBox) {
  FMWidth = v;
  if (!fromBox) HistoryComboBoxWidth->SetText(std::to_string(v));
  HistoryComboBoxWidth->SaveItems();
  ComboBoxFormat->setCurrentIndex(SizeToFormatIndex(FMWidth, FMHeight));
}

void TFormSettings::SetMHeight(int32_t v, bool fromBox) {
  FMHeight = v;
  if (!fromBox) HistoryComboBoxHeight->SetText(std::to_string(v));
  HistoryComboBoxHeight->SaveItems();
  ComboBoxFormat->setCurrentIndex(SizeToFormatIndex(FMWidth, FMHeight));
}

void TFormSettings::SetFramesPerSecond(int32_t v) {
  FFramesPerSecond = v;
  // setEditText emits neither textEdited nor activated, so ComboBoxFPSChange does not run; the
  // rate's text colour is reset to normal.
  ComboBoxFPS->setEditText(Number(v));
  ShowRateValid(true);
}

void TFormSettings::SetInterlaceType(TInterlaceType v) {
  FInterlaceType = v;
  ComboBoxInterlace->setCurrentIndex(int(v));
}

void TFormSettings::SetFramesMorph(int32_t v) {
  // With an unchanged count the box is left alone, which is why ActivateSettings calls
  // ShowDuration itself afterwards.
  if (v == FFramesMorph) return;
  // Only shown in the unit: the still frames and the transition keep their exact counts
  // until the user changes them.
  FFramesMorph = v;
  ShowDuration();
}

void TFormSettings::ShowDuration() {
  // Example: 110 frames at 25 fps are shown as 5 seconds.
  const int32_t shown =
      InSeconds() ? SecondsRoundedUp(FFramesMorph, FFramesPerSecond) : FFramesMorph;
  HistoryComboBoxDuration->SetText(std::to_string(shown));
}

void TFormSettings::ShowStillImages() {
  // Seconds are shown rounded down: 60 still frames at 25 fps show as 2. The labels name the
  // current unit.
  const int32_t div = InSeconds() ? FFramesPerSecond : 1;
  EditStillStart->setText(Number(FStillImagesAtStart / div));
  EditStillEnd->setText(Number(FStillImagesAtEnd / div));
  LabelStillStart->setText(ToQ(UnitName() + " am Anfang"));
  LabelStillEnd->setText(ToQ(UnitName() + " am Ende"));
}

void TFormSettings::ApplyBgTypeVisibility() {
  const int kind = ComboBoxBgType->currentIndex();
  if (kind != bg_Color && kind != bg_Pict) return;  // the other entries change nothing
  ShapeBgColor->setVisible(kind == bg_Color);
  HistoryComboBoxBgFileName->setVisible(kind == bg_Pict);
  SpeedButtonBgFile->setVisible(kind == bg_Pict);
}

// --- handlers --------------------------------------------------------------------------------

void TFormSettings::HistoryComboBoxWidthChange() {
  // Example with the aspect kept: if the dialog was shown at 810 x 1080, typing 540 sets the
  // height to MulDiv(540, 1080, 810) = 720. The ratio comes from FOldWidth and FOldHeight, taken
  // when the dialog is shown, not from the last typed size. FOldWidth > 0 keeps the division away
  // from zero.
  const int32_t n = BoxNumber(HistoryComboBoxWidth->Text());
  SetMWidth(n, true);
  if (CheckBoxAspect->isChecked() && FOldWidth > 0) SetMHeight(MulDiv(n, FOldHeight, FOldWidth));
}

void TFormSettings::HistoryComboBoxHeightChange() {
  const int32_t n = BoxNumber(HistoryComboBoxHeight->Text());
  SetMHeight(n, true);
  if (CheckBoxAspect->isChecked() && FOldWidth > 0 && FOldHeight > 0)
    SetMWidth(MulDiv(n, FOldWidth, FOldHeight));
}

void TFormSettings::HistoryComboBoxDurationChange() {
  int32_t n = BoxNumber(HistoryComboBoxDuration->Text());
  // The typed number is seconds when the unit row is 0: 4 at 25 fps becomes 100 frames. Zero or
  // negative numbers are kept as typed.
  if (n > 0 && ComboBoxUnit->currentIndex() == 0) n *= FFramesPerSecond;
  FFramesMorph = n;
}

void TFormSettings::ComboBoxFormatChange() {
  const int row = ComboBoxFormat->currentIndex();
  // The custom row, or no selection, keeps the size as it is.
  if (row < 0 || row >= kCustomFormatIndex) return;
  SetMWidth(kSizePresets[row].Width);
  SetMHeight(kSizePresets[row].Height);
}

void TFormSettings::ComboBoxBGFormatChange() {
  const int row = ComboBoxBGFormat->currentIndex();
  if (row < 0 || row >= kCustomFormatIndex) return;
  FBGWidth = kSizePresets[row].Width;
  FBGHeight = kSizePresets[row].Height;
  HistoryComboBoxBGWidth->SetText(std::to_string(FBGWidth));
  HistoryComboBoxBGWidth->SaveItems();
  HistoryComboBoxBGHeight->SetText(std::to_string(FBGHeight));
  HistoryComboBoxBGHeight->SaveItems();
}

void TFormSettings::ComboBoxUnitChange() {
  // Frames to seconds: 110 frames at 25 fps give a = 5, so the transition becomes 125 frames and
  // the box shows 5. Choosing seconds again while already in seconds rounds the still counts down
  // to whole seconds (60 becomes 50). Seconds to frames shows the exact frame count. Choosing
  // frames while in frames only redraws the still boxes.
  const int32_t fps = FFramesPerSecond;
  if (ComboBoxUnit->currentIndex() == 0) {
    if (FDurationUnit == du_Frames) {
      const int32_t a = SecondsRoundedUp(FFramesMorph, fps);
      FFramesMorph = a * fps;
      HistoryComboBoxDuration->SetText(std::to_string(a));
    } else {
      FStillImagesAtStart = FStillImagesAtStart / fps * fps;
      FStillImagesAtEnd = FStillImagesAtEnd / fps * fps;
    }
    FDurationUnit = du_seconds;
  } else if (FDurationUnit == du_seconds) {
    FDurationUnit = du_Frames;
    HistoryComboBoxDuration->SetText(std::to_string(FFramesMorph));
  }
  ShowStillImages();
}

void TFormSettings::ComboBoxFPSChange() {
  // For an editable combo box, currentText is the edit text; only rates from 1 to 60 are taken.
  const int32_t n = BoxNumber(ComboBoxFPS->currentText().toStdString());
  const bool valid = n >= 1 && n <= 60;
  ShowRateValid(valid);
  if (!valid) return;
  // In seconds the transition keeps its length in time: 100 frames at 25 fps become MulDiv(100,
  // 50, 25) = 200 frames at 50 fps. In frames the count stays as it is.
  if (InSeconds()) FFramesMorph = MulDiv(FFramesMorph, n, FFramesPerSecond);
  FFramesPerSecond = n;
}

// An invalid rate is dark red; a valid one has the text colour of the dialog's palette.
void TFormSettings::ShowRateValid(bool valid) {
  QPalette p;  // no role set: all colours come from the dialog
  if (!valid) p.setColor(QPalette::Text, kInvalidRateColor);
  ComboBoxFPS->lineEdit()->setPalette(p);
}

void TFormSettings::ComboBoxInterlaceChange() {
  const int row = ComboBoxInterlace->currentIndex();
  // Rows outside the enum leave the interlace type unchanged.
  if (row >= 0 && row <= it_LowerFirst) FInterlaceType = TInterlaceType(row);
}

void TFormSettings::ComboBoxBgTypeChange() {
  ApplyBgTypeVisibility();
}

void TFormSettings::EditStillStartChange() {
  const int32_t n = BoxNumber(EditStillStart->text().toStdString());
  // In seconds the count is turned into frames: 2 at 25 fps gives 50.
  FStillImagesAtStart = InSeconds() ? n * FFramesPerSecond : n;
}

void TFormSettings::EditStillEndChange() {
  const int32_t n = BoxNumber(EditStillEnd->text().toStdString());
  FStillImagesAtEnd = InSeconds() ? n * FFramesPerSecond : n;
}

void TFormSettings::ShapeBgColorClick() {
  TColor c = ShapeBgColor->Color();
  // ChooseColor starts at the current colour and changes c; when it answers false the colour
  // stays.
  if (Dialogs().ChooseColor(c)) ShapeBgColor->SetColor(c);
}

void TFormSettings::SpeedButtonBgFileClick() {
  TFileDialog dlg;
  dlg.Kind = TFileDialogKind::PictureOpen;
  dlg.Title = "Hintergrundbild wählen:";
  dlg.Filter = "Bilder (*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico)|*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico";
  dlg.FileName = HistoryComboBoxBgFileName->Text();
  // The file dialog opens in the folder of the file already named.
  dlg.InitialDir = ExtractFilePath(dlg.FileName);
  if (!Dialogs().ExecuteFileDialog(dlg)) return;
  // The box changes only after the user confirms a file.
  HistoryComboBoxBgFileName->SetText(dlg.FileName);
  HistoryComboBoxBgFileName->SaveItems();
}

void TFormSettings::CheckBoxWithBGClick() {
  // The background tab is shown exactly while the background switch is on.
  SetPageVisible(pgBackground, CheckBoxWithBG->isChecked());
}

void TFormSettings::CheckBoxCompressClick() {
  // Stored at once, not on OK, so the choice also stays after Cancel; the same holds for both
  // auto-play switches.
  WriteOpt("CompressDia", CheckBoxCompress->isChecked());
}

void TFormSettings::CheckBoxAutoPlayClick() {
  FAutoPlay = CheckBoxAutoPlay->isChecked();
  CheckBoxAutoPlayIntern->setEnabled(FAutoPlay);
  WriteOpt("Autoplay", FAutoPlay);
}

void TFormSettings::CheckBoxAutoPlayInternClick() {
  FAutoPlayIntern = CheckBoxAutoPlayIntern->isChecked();
  WriteOpt("AutoplayInt", FAutoPlayIntern);
}

// --- showing ---------------------------------------------------------------------------------

void TFormSettings::FormShow() {
  // A new snapshot is taken at each program-driven show; the aspect lock scales against the size
  // the dialog was opened with.
  FOldWidth = FMWidth;
  FOldHeight = FMHeight;
  ShowStillImages();
}

void TFormSettings::FormActivate() {
  // A box showing exactly "0" is reset to its start value and saved to its history; any other text
  // is left.
  auto replaceZero = [](THistoryComboBox* box, const char* text) {
    if (box->Text() != "0") return;
    box->SetText(text);
    box->SaveItems();
  };
  replaceZero(HistoryComboBoxWidth, "786");
  replaceZero(HistoryComboBoxHeight, "1024");
  replaceZero(HistoryComboBoxDuration, "4");
}

void TFormSettings::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, such as restoring a minimized window;
  // only shows caused by the program take a new snapshot.
  if (!e->spontaneous()) {
    FormShow();
    FormActivate();
  }
}

void TFormSettings::changeEvent(QEvent* e) {
  // Every activation runs FormActivate again, for example when coming back from the colour or file
  // dialog, so a "0" typed meanwhile is replaced.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
  QDialog::changeEvent(e);
}

// --- document --------------------------------------------------------------------------------

void TFormSettings::ActivateSettings(TMorph0& Morph) {
  SetMWidth(Morph.Width());
  SetMHeight(Morph.Height());
  SetInterlaceType(Morph.InterlaceType());
  // A rate of 0 becomes 25, so SecondsRoundedUp and ShowStillImages never divide by zero.
  SetFramesPerSecond(Morph.FramesPerSecond() == 0 ? 25 : Morph.FramesPerSecond());
  CheckBoxCompress->setChecked(Morph.ShowCompressDialog());
  const int bgRow = Morph.BGFormatIndex();
  // A background format index outside the presets shows the custom row.
  ComboBoxBGFormat->setCurrentIndex(bgRow >= 0 && bgRow < kPresetCount ? bgRow
                                                                       : kCustomFormatIndex);

  // Only a TMorphing shows the morphing and properties pages; any other TMorph0 shows the
  // background and AVI pages.
  auto* morphing = dynamic_cast<TMorphing*>(&Morph);
  if (morphing) {
    SetPageVisible(pgMorphing, true);
    SetPageVisible(pgProperties, true);
    // The still counts are set before ShowStillImages; the transition is shown by SetFramesMorph
    // and ShowDuration.
    FStillImagesAtStart = morphing->StillImagesAtStart();
    FStillImagesAtEnd = morphing->StillImagesAtEnd();
    ShowStillImages();
    SetFramesMorph(morphing->FramesMorph());
    ShowDuration();
    const bool s = morphing->SmoothAtStart(), e = morphing->SmoothAtEnd();
    // Both ends smooth gives row 1, the start only row 2, the end only row 3, and neither row 0:
    // the reverse of the mapping in ObtainSettings.
    SetEasingIndex(s && e ? 1 : s ? 2 : e ? 3 : 0);
    MemoProperties->setPlainText(
        FieldText("Morphing:\r\n" + morphing->FileName() + "\r\n" + "\r\n" + "Bild 1:" + "\r\n" +
                  morphing->Source1().SourceImageName() + "\r\n\r\n" + "Bild 2:" + "\r\n" +
                  morphing->Source2().SourceImageName() + "\r\n"));
    CheckBoxWithBG->setChecked(morphing->withBG());
    SetPageVisible(pgBackground, morphing->withBG());
  } else {
    SetPageVisible(pgMorphing, false);
    SetPageVisible(pgProperties, false);
    SetPageVisible(pgBackground, true);
  }

  const TBackGround& bg = Morph.BackGround();
  FBGWidth = bg.Width();
  FBGHeight = bg.Height();
  HistoryComboBoxBGWidth->SetText(std::to_string(FBGWidth));
  HistoryComboBoxBGHeight->SetText(std::to_string(FBGHeight));
  HistoryComboBoxBgFileName->SetText(bg.BGPictureName());
  // The background type value is used directly as the row of ComboBoxBgType.
  ComboBoxBgType->setCurrentIndex(int(bg.BgType()));
  ShapeBgColor->SetColor(bg.BGColor());
  // setCurrentIndex does not emit activated, so the visibility is applied here by hand.
  ApplyBgTypeVisibility();
  // Emitted only after every control shows the document.
  emit SettingsActivated();
}

void TFormSettings::ObtainSettings(TMorph0& Morph) {
  // These values come from the dialog's fields and switches and are written whether or not they
  // changed.
  Morph.SetInterlaceType(FInterlaceType);
  Morph.SetFramesPerSecond(FFramesPerSecond);
  Morph.SetShowCompressDialog(CheckBoxCompress->isChecked());
  bool takeBackground = true;
  // The size of a morphing is the window's to change: it asks before the proportions change.
  if (auto* morphing = dynamic_cast<TMorphing*>(&Morph)) {
    morphing->SetStillImagesAtStart(FStillImagesAtStart);
    morphing->SetStillImagesAtEnd(FStillImagesAtEnd);
    morphing->SetFramesMorph(FFramesMorph);
    const int row = EasingIndex();
    // With no button checked (-1), both ends end up not smooth, which is the same as linear.
    morphing->SetSmoothAtStart(row == 1 || row == 2);
    morphing->SetSmoothAtEnd(row == 1 || row == 3);
    // Setting the switch marks the morphing modified even to the same value.
    if (morphing->withBG() != CheckBoxWithBG->isChecked())
      morphing->SetwithBG(CheckBoxWithBG->isChecked());
    // A morphing without a background keeps its background settings untouched; any other kind of
    // document always takes them.
    takeBackground = CheckBoxWithBG->isChecked();
  }
  if (!takeBackground) return;
  Morph.SetBGFormatIndex(ComboBoxBGFormat->currentIndex());
  TBackGround& bg = Morph.BackGround();
  bg.SetWidth(FBGWidth);
  bg.SetHeight(FBGHeight);
  // Width and height are already taken when the picture fails; the type and colour below are taken
  // either way.
  try {
    bg.SetBGPictureName(HistoryComboBoxBgFileName->Text());
  } catch (const EMorphError& e) {
    // A picture that cannot be used is not taken: the background keeps its picture.
    Dialogs().ShowInformation(e.what());
    HistoryComboBoxBgFileName->SetText(bg.BGPictureName());
  }
  const int kind = ComboBoxBgType->currentIndex();
  if (kind >= bg_Color && kind <= bg_Video) bg.SetBgType(TBgType(kind));  // " " is no type
  bg.SetBGColor(ShapeBgColor->Color());
}

}  // namespace qv
