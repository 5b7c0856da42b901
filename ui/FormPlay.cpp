// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormPlay.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "AVIReader.h"
#include "Dialogs.h"
#include "DibFormat.h"
#include "FileFolders.h"
#include "MorphError.h"

namespace qv {

namespace {

// Frame nr of the reader as an image; a null image when there is no such frame or it is no
// 24-bit bottom-up DIB.
QImage FrameImage(TAVIReader& reader, int32_t nr) {
  // The header is parsed only within FrameSize bytes, and anything but a 24-bit DIB of positive
  // width and height gives a null image, which ShowFrame and PlayFile take as "no such frame".
  const uint8_t* dib = reader.GetFrame(nr);
  const size_t size = reader.FrameSize();
  TBitmapInfoHeader info;
  if (!dib || !ReadDibHeader(dib, size, info) || info.biBitCount != 24 || info.biWidth <= 0 ||
      info.biHeight <= 0)
    return {};
  const int32_t w = info.biWidth, h = info.biHeight;
  // This is the row length in the buffer, which may exceed w * 3 by its padding; only w * 3 bytes
  // of each row are copied below.
  const uint32_t stride = DibRowBytes(w, 24);
  // The whole pixel block must lie inside the frame buffer before any row is copied, so a
  // truncated frame becomes a null image.
  if (size < DibHeaderSize + size_t(stride) * size_t(h)) return {};
  QImage image(w, h, QImage::Format_BGR888);
  const uint8_t* pixels = dib + DibHeaderSize;
  // A bottom-up DIB stores its last screen row first, so image row y takes buffer row h - 1 - y;
  // for h = 480, row 0 copies buffer row 479.
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(image.scanLine(y), pixels + size_t(h - 1 - y) * stride, size_t(w) * 3);
  return image;
}

}  // namespace

// --- panel -----------------------------------------------------------------------------------

TVideoPanel::TVideoPanel(QWidget* parent) : QWidget(parent) {
  // The panel paints every pixel itself (black fill, then the image), so Qt need not clear it
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVideoPanel::SetImage(const QImage& image) {
  FImage = image;
  update();
}

void TVideoPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (FImage.isNull()) return;
  QSize size = FImage.size();
  // Only an image larger than the panel is scaled down; a smaller one keeps its size and is
  // centred, e.g. a 320x240 frame in a 400x300 panel is drawn at (40, 30).
  if (size.width() > width() || size.height() > height())
    size.scale(this->size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  p.drawImage(target, FImage);
}

// --- window ----------------------------------------------------------------------------------

TFormPlayer::TFormPlayer(QWidget* parent)
    : QWidget(parent, Qt::Window),
      FReader(std::make_unique<TAVIReader>()),
      FOwnOpenDialog(std::make_unique<TFileDialog>()),
      FOpenDialog(FOwnOpenDialog.get()) {
  setObjectName("FormPlayer");
  setWindowTitle("Play");
  FPanel = new TVideoPanel(this);
  FPanel->setObjectName("Panel1");
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  FStrip = new QWidget(Panel2);
  FStrip->setObjectName("MediaPlayer1");
  const char* icons[] = {"player-play", "player-stop", "player-next",
                         "player-prev", "player-step", "player-back"};
  const char* texts[] = {"Play", "Stop", "Next", "Prev", "Step", "Back"};
  // The enum order btPlay..btBack indexes both arrays and sets each button's x position to b * 26;
  // the lambda captures b by value, so each button reports its own value.
  for (int b = btPlay; b <= btBack; ++b) {
    FButtons[b] = NewButton(icons[b], texts[b], FStrip);
    FButtons[b]->setGeometry(b * 26, 1, 26, 28);
    connect(FButtons[b], &QToolButton::clicked, this,
            [this, b] { MediaPlayer1Click(TPlayerButton(b)); });
  }
  FStrip->resize(6 * 26, kBarHeight);
  SpeedButton1 = NewButton("file-open", "Öffnen", Panel2);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->resize(23, 22);
  // Exceptions from opening a file, such as the EMorphError PlayFile raises, are shown as an error
  // message here and do not leave the slot.
  connect(SpeedButton1, &QToolButton::clicked, this, [this] {
    try {
      SpeedButton1Click();
    } catch (const std::exception& e) {
      Dialogs().ShowError(e.what());
    }
  });
  // The interval set in Play is about 1000 / frame rate milliseconds, e.g. 40 ms at 25 fps.
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, [this] { TimerTick(); });
  resize(329, 366);
}

TFormPlayer::~TFormPlayer() = default;

QToolButton* TFormPlayer::NewButton(const char* icon, const char* text, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setIcon(QIcon(QString(":/icons/%1.png").arg(icon)));
  b->setText(text);
  b->setToolTip(text);
  b->setAutoRaise(true);
  return b;
}

void TFormPlayer::SetOpenDialog(TFileDialog* dlg) {
  // A null dialog falls back to the player's own one, so FOpenDialog is never null.
  FOpenDialog = dlg ? dlg : FOwnOpenDialog.get();
}

const QImage& TFormPlayer::CurrentImage() const {
  return FPanel->Image();
}

void TFormPlayer::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  LayoutChildren();
}

void TFormPlayer::LayoutChildren() {
  // The bar keeps its 30 pixels at the bottom and the panel gets the rest, clamped at 0 for a
  // window lower than the bar.
  const int h = std::max(0, height() - kBarHeight);
  FPanel->setGeometry(0, 0, width(), h);
  Panel2->setGeometry(0, h, width(), kBarHeight);
  SpeedButton1->move(width() - SpeedButton1->width() - 2,
                     (kBarHeight - SpeedButton1->height()) / 2);
  Panel2Resize();
}

void TFormPlayer::Panel2Resize() {
  FStrip->move((Panel2->width() - FStrip->width()) / 2, 0);
}

void TFormPlayer::closeEvent(QCloseEvent* e) {
  FormClose();
  e->accept();
}

void TFormPlayer::FormClose() {
  Stop();
  // A fresh reader replaces the open one; FPosition -1 then makes ShowFrame and Play do nothing
  // until the next PlayFile.
  FReader = std::make_unique<TAVIReader>();
  FPosition = -1;
}

// --- files -----------------------------------------------------------------------------------

void TFormPlayer::OpenDlg(std::string& fn) {
  fn.clear();
  TFileDialog& dlg = *FOpenDialog;
  dlg.Kind = TFileDialogKind::Open;
  dlg.Title = "AVI-Datei öffnen";
  dlg.Filter = "AVI-Dateien *.avi|*.avi";
  dlg.InitialDir = DefaultAVIDir();
  // On cancel fn stays empty, which callers take as "no file"; the folder is stored only for a
  // confirmed choice.
  if (!Dialogs().ExecuteFileDialog(dlg)) return;
  StoreFileFolder("AVI", dlg.FileName);
  fn = dlg.FileName;
}

void TFormPlayer::SpeedButton1Click() {
  std::string fn;
  OpenDlg(fn);
  if (!fn.empty() && QFileInfo::exists(QString::fromStdString(fn))) PlayFile(fn);
}

void TFormPlayer::PlayFile(std::string& fn) {
  if (fn.empty()) {
    OpenDlg(fn);
    if (fn.empty()) return;
  }
  show();
  raise();
  activateWindow();
  // The new file is opened and its first frame decoded in a separate reader before any state
  // changes, so a failure throws while the current video, position and timer stay as they were.
  auto reader = std::make_unique<TAVIReader>();
  if (!reader->OpenAVIFile(fn)) throw EMorphError(fn + "\r" + reader->ErrorMessage());
  const QImage first = FrameImage(*reader, 0);
  if (first.isNull()) throw EMorphError(fn + "\rkonnte ersten Frame nicht laden");
  Stop();
  FReader = std::move(reader);
  FFileName = fn;
  // A stream without a rate or frame count falls back to 25 fps and 1 frame; the count is
  // provisional (FEndKnown false), and ShowFrame corrects it as frames are read.
  FFrameRate = FReader->StreamFrameRate() > 0 ? FReader->StreamFrameRate() : 25;
  const int64_t declared = FReader->StreamFrameCount();
  // A declared count above INT32_MAX is capped so it fits the int32_t field.
  FFrameCount = declared > 0 ? int32_t(std::min<int64_t>(declared, INT32_MAX)) : 1;
  FEndKnown = false;
  FVideoSize = first.size();
  FPosition = 0;
  FPanel->SetImage(first);
  FitToVideo();
  Play();
}

// The window takes the video's own size plus the bar; a video larger than the screen is shown
// smaller, keeping its aspect, and the window is moved onto the screen.
void TFormPlayer::FitToVideo() {
  QSize video = FVideoSize;
  const QScreen* s = screen();
  // Without a screen the window simply takes the video size plus the bar.
  if (!s) return resize(video.width(), video.height() + kBarHeight);
  const QRect area = s->availableGeometry();
  // frame is what the window decorations add; room is what the available area leaves for the
  // video, at least 1x1, e.g. area 1920x1040, decorations 2x32 and bar 30 give 1918x978.
  const QSize frame = frameGeometry().size() - size();
  const QSize room(std::max(area.width() - frame.width(), 1),
                   std::max(area.height() - frame.height() - kBarHeight, 1));
  if (video.width() > room.width() || video.height() > room.height())
    video.scale(room, Qt::KeepAspectRatio);
  resize(video.width(), video.height() + kBarHeight);
  const QRect g = frameGeometry();
  // Each coordinate is clamped so the frame lies inside the area; the max keeps the upper bound at
  // least the area's left or top when the window is larger than the area, so the clamp range stays
  // valid.
  move(std::clamp(g.x(), area.left(), std::max(area.left(), area.right() + 1 - g.width())),
       std::clamp(g.y(), area.top(), std::max(area.top(), area.bottom() + 1 - g.height())));
}

// --- playing ---------------------------------------------------------------------------------

bool TFormPlayer::ShowFrame(int32_t nr) {
  if (FPosition < 0 || nr < 0) return false;
  const QImage image = FrameImage(*FReader, nr);
  if (image.isNull()) {
    // Past the last frame: now the length is known.
    if (nr > 0 && nr <= FFrameCount) {
      FFrameCount = nr;
      FEndKnown = true;
    }
    return false;
  }
  FPosition = nr;
  // Frames beyond the declared count extend it, so FFrameCount stays at least the position plus
  // one.
  if (nr >= FFrameCount) FFrameCount = nr + 1;
  FPanel->SetImage(image);
  return true;
}

void TFormPlayer::Play() {
  if (FPosition < 0) return;
  // Play at the last frame rewinds to frame 0 only once the end is known; otherwise it continues
  // from the current frame.
  if (FEndKnown && FPosition >= FFrameCount - 1) ShowFrame(0);  // played to the end: again
  // The interval is rounded from the frame rate and is at least 1 ms: 25 fps gives 40 ms, 30 fps
  // gives 33 ms.
  FTimer.start(std::max(1, int(std::lround(1000.0 / FFrameRate))));
}

void TFormPlayer::Stop() {
  FTimer.stop();
}

void TFormPlayer::TimerTick() {
  // The first frame that cannot be shown ends playback and fixes the end.
  if (!ShowFrame(FPosition + 1)) {
    FEndKnown = true;
    Stop();
  }
}

void TFormPlayer::GoToEnd() {
  // The declared last frame first; from there (or, when the file holds fewer frames than it
  // declares, from the frame shown) the file is read on to its real end.
  if (!(FFrameCount > 1 && ShowFrame(FFrameCount - 1) && FEndKnown))
    while (ShowFrame(FPosition + 1)) {
    }
  // ShowFrame does not set FEndKnown when the failing frame lies past the counted frames, so it is
  // set here for every path.
  FEndKnown = true;
}

void TFormPlayer::MediaPlayer1Click(TPlayerButton button) {
  switch (button) {
    case btPlay:
      Play();
      break;
    case btStop:
      Stop();
      break;
    case btNext:
      Stop();
      GoToEnd();
      break;
    case btPrev:
      Stop();
      ShowFrame(0);
      break;
    case btStep:
      Stop();
      ShowFrame(FPosition + 1);
      break;
    case btBack:
      Stop();
      // At frame 0 this asks for frame -1, which ShowFrame rejects, so Back stays on the first
      // frame.
      ShowFrame(FPosition - 1);
      break;
  }
}

}  // namespace qv
