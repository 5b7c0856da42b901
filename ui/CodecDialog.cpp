// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodecDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "UserSettings.h"

namespace qv {

namespace {

// One settings section shared by all codecs; Key puts AVICodecKey in front of each value, so each
// codec keeps separate values.
constexpr const char* kSection = "Codec";

// What a codec makes use of.
struct TCodecUse {
  // Whether the codec uses a quality value, key frame spacing and a data rate; EnableControls and
  // Options both follow these flags.
  bool Quality, KeyFrames, DataRate;
};

TCodecUse UseOf(TAVICodec codec) {
  switch (codec) {
    case vc_Uncompressed:
      return {false, false, false};
    case vc_MotionJPEG:
      return {true, false, true};  // every frame is a key frame
    case vc_FFV1:
      return {false, true, false};  // lossless
    case vc_H264:
    case vc_MPEG4:
      return {true, true, true};
  }
  // Reached only for a value outside the cases listed in the switch.
  return {false, false, false};
}

std::string Key(TAVICodec codec, const char* what) {
  return AVICodecKey(codec) + what;
}

}  // namespace

TAVICompressOptions RememberedCodecOptions(TAVICodec codec) {
  TAVICompressOptions o;
  o.Codec = codec;
  if (TUserSettings* s = CurrentUserSettings()) {
    // Quality is clamped to 1..100, the spin box range, and a negative stored spacing or rate
    // becomes 0, which means off. Without settings, the defaults of TAVICompressOptions stay.
    o.Quality = std::clamp(s->readInteger(kSection, Key(codec, "Quality"), o.Quality), 1, 100);
    o.KeyFrameEvery = std::max(0, s->readInteger(kSection, Key(codec, "KeyFrames"), 0));
    o.DataRate = std::max(0, s->readInteger(kSection, Key(codec, "DataRate"), 0));
  }
  return o;
}

// FCodecs is filled first and the list rows are added in its order, so row i stands for
// FCodecs[i].
TFormCodec::TFormCodec(QWidget* parent) : QDialog(parent), FCodecs(AvailableAVICodecs()) {
  setObjectName("FormCodec");
  setWindowTitle("Videokompression");
  setModal(true);

  ListCodecs = new QListWidget;
  for (TAVICodec c : FCodecs) ListCodecs->addItem(QString::fromStdString(AVICodecName(c)));
  ListCodecs->setMinimumHeight(110);

  SpinQuality = new QSpinBox;
  SpinQuality->setRange(1, 100);
  CheckKeyFrames = new QCheckBox("Keyframe alle");
  SpinKeyFrames = new QSpinBox;
  // 0 is outside the range because off is shown by the unchecked box.
  SpinKeyFrames->setRange(1, 10000);
  SpinKeyFrames->setSuffix(" Frames");
  CheckDataRate = new QCheckBox("Datenrate");
  SpinDataRate = new QSpinBox;
  SpinDataRate->setRange(1, 1000000);
  SpinDataRate->setSuffix(" kBit/s");

  auto* grid = new QGridLayout;
  FLabelQuality = new QLabel("Qualität:");
  grid->addWidget(FLabelQuality, 0, 0);
  grid->addWidget(SpinQuality, 0, 1);
  grid->addWidget(CheckKeyFrames, 1, 0);
  grid->addWidget(SpinKeyFrames, 1, 1);
  grid->addWidget(CheckDataRate, 2, 0);
  grid->addWidget(SpinDataRate, 2, 1);

  auto* buttons = new QDialogButtonBox;
  buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton("Abbrechen", QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Kompressionsverfahren:"));
  layout->addWidget(ListCodecs);
  layout->addLayout(grid);
  layout->addWidget(buttons);

  // setCurrentRow(0) comes after these connections, so CodecChanged runs and fills the controls
  // for the first codec.
  connect(ListCodecs, &QListWidget::currentRowChanged, this, [this] { CodecChanged(); });
  connect(CheckKeyFrames, &QCheckBox::toggled, this, [this] { EnableControls(); });
  connect(CheckDataRate, &QCheckBox::toggled, this, [this] { EnableControls(); });
  ListCodecs->setCurrentRow(0);
}

TAVICodec TFormCodec::SelectedCodec() const {
  const int row = ListCodecs->currentRow();
  // When no row is current the row is -1, which falls back to vc_Uncompressed.
  return row >= 0 && row < int(FCodecs.size()) ? FCodecs[size_t(row)] : vc_Uncompressed;
}

void TFormCodec::SetOptions(const TAVICompressOptions& options) {
  int row = 0;
  // A codec that is not in the list leaves row 0.
  for (size_t i = 0; i < FCodecs.size(); ++i)
    if (FCodecs[i] == options.Codec) row = int(i);
  // setCurrentRow emits nothing when the row is already current, so CodecChanged is called
  // directly to load the remembered values either way.
  if (ListCodecs->currentRow() == row)
    CodecChanged();
  else
    ListCodecs->setCurrentRow(row);
  // If the codec was not found, SelectedCodec differs and the remembered values of row 0 stay.
  if (SelectedCodec() != options.Codec || options.Codec == vc_Uncompressed) return;
  // A preset of the writer other than uncompressed frames shows its own values.
  SpinQuality->setValue(options.Quality);
  CheckKeyFrames->setChecked(options.KeyFrameEvery > 0);
  if (options.KeyFrameEvery > 0) SpinKeyFrames->setValue(options.KeyFrameEvery);
  CheckDataRate->setChecked(options.DataRate > 0);
  if (options.DataRate > 0) SpinDataRate->setValue(options.DataRate);
}

void TFormCodec::CodecChanged() {
  const TAVICompressOptions o = RememberedCodecOptions(SelectedCodec());
  SpinQuality->setValue(o.Quality);
  CheckKeyFrames->setChecked(o.KeyFrameEvery > 0);
  // When off, the spin boxes still show 25 frames and 5000 kBit/s, so ticking a box starts from
  // those values.
  SpinKeyFrames->setValue(o.KeyFrameEvery > 0 ? o.KeyFrameEvery : 25);
  CheckDataRate->setChecked(o.DataRate > 0);
  SpinDataRate->setValue(o.DataRate > 0 ? o.DataRate : 5000);
  EnableControls();
}

void TFormCodec::EnableControls() {
  const TCodecUse use = UseOf(SelectedCodec());
  FLabelQuality->setEnabled(use.Quality);
  // While a data rate is in use, quality is disabled because the rate takes its place.
  SpinQuality->setEnabled(use.Quality && !(use.DataRate && CheckDataRate->isChecked()));
  CheckKeyFrames->setEnabled(use.KeyFrames);
  SpinKeyFrames->setEnabled(use.KeyFrames && CheckKeyFrames->isChecked());
  CheckDataRate->setEnabled(use.DataRate);
  SpinDataRate->setEnabled(use.DataRate && CheckDataRate->isChecked());
}

TAVICompressOptions TFormCodec::Options() const {
  TAVICompressOptions o;
  o.Codec = SelectedCodec();
  const TCodecUse use = UseOf(o.Codec);
  // Values a codec does not use, and unchecked ones, keep the defaults of TAVICompressOptions.
  if (use.Quality) o.Quality = SpinQuality->value();
  if (use.KeyFrames && CheckKeyFrames->isChecked()) o.KeyFrameEvery = SpinKeyFrames->value();
  if (use.DataRate && CheckDataRate->isChecked()) o.DataRate = SpinDataRate->value();
  return o;
}

void TFormCodec::RememberOptions() const {
  TUserSettings* s = CurrentUserSettings();
  const TAVICompressOptions o = Options();
  // Nothing is stored for uncompressed video; for other codecs, 0 is stored for a spacing or rate
  // that is off.
  if (!s || o.Codec == vc_Uncompressed) return;
  s->writeInteger(kSection, Key(o.Codec, "Quality"), o.Quality);
  s->writeInteger(kSection, Key(o.Codec, "KeyFrames"), o.KeyFrameEvery);
  s->writeInteger(kSection, Key(o.Codec, "DataRate"), o.DataRate);
}

bool TQtCompressorDialog::Execute(TAVICompressOptions& options) {
  // The active window may be null, and the dialog then has no parent.
  TFormCodec dlg(QApplication::activeWindow());
  dlg.SetOptions(options);
  // On cancel, options stays as passed and nothing is remembered.
  if (dlg.exec() != QDialog::Accepted) return false;
  options = dlg.Options();
  dlg.RememberOptions();
  return true;
}

}  // namespace qv
