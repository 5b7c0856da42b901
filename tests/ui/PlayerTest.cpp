// SPDX-License-Identifier: GPL-3.0-or-later
// The player window on real AVI files written by the AVI writer: stepping through the frames,
// the jumps to the ends, playing at the file's rate, the window size and the open dialog.
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "Bitmap.h"
#include "CommandTestTools.h"
#include "CreateAVI.h"
#include "FormPlay.h"
#include "MorphError.h"

namespace qv {
namespace {

// An uncompressed video whose frame k is filled with the grey value 20 * k.
void WriteGreyVideo(const std::string& file, int w, int h, int frames, int fps) {
  // Every byte of the 24-bit frame is set to 20 * k, so red, green and blue all equal 20 * k; as a
  // uint8_t the value wraps once k passes 12, and an fps above 255 wraps as well.
  TAVICreator writer;
  writer.SetFPS(uint8_t(fps));
  writer.SetWidth(w);
  writer.SetHeight(h);
  writer.SetFilename(file);
  ASSERT_TRUE(writer.CreateAVIFile(false, {av_video}));
  TBitmap frame(pf24bit);
  frame.SetSize(w, h);
  for (int k = 0; k < frames; ++k) {
    std::fill(frame.Bits(), frame.Bits() + frame.ImageSize(), uint8_t(20 * k));
    writer.AddAVIFrame(frame);
  }
  writer.CloseAVIFile(false);
}

// -1 for a null image keeps "no picture" apart from frame 0, whose grey is 0.
int GreyOf(const QImage& image) {
  return image.isNull() ? -1 : qRed(image.pixel(image.width() / 2, image.height() / 2));
}

class PlayerTest : public CommandTest {
 protected:
  // One player window per test, so state such as the last file name carries across calls within a
  // test.
  TFormPlayer FPlayer;
};

TEST_F(PlayerTest, StepsThroughTheFramesOfARealFile) {
  const std::string file = Dir() + "grey.avi";
  WriteGreyVideo(file, 64, 48, 6, 25);
  std::string fn = file;
  FPlayer.PlayFile(fn);
  EXPECT_TRUE(FPlayer.Playing());
  // Playing starts on opening; stopping first makes the stepping below independent of the playback
  // timer.
  FPlayer.MediaPlayer1Click(TFormPlayer::btStop);
  EXPECT_FALSE(FPlayer.Playing());

  // Prev jumps to the first frame, Step advances by one, Back steps back by one and Next jumps to
  // the last frame.
  FPlayer.MediaPlayer1Click(TFormPlayer::btPrev);
  EXPECT_EQ(FPlayer.Position(), 0);
  EXPECT_EQ(GreyOf(FPlayer.CurrentImage()), 0);
  for (int k = 1; k < 6; ++k) {
    FPlayer.Button(TFormPlayer::btStep)->click();
    EXPECT_EQ(FPlayer.Position(), k);
    EXPECT_EQ(GreyOf(FPlayer.CurrentImage()), 20 * k);
  }
  // Past the last frame nothing changes.
  FPlayer.MediaPlayer1Click(TFormPlayer::btStep);
  EXPECT_EQ(FPlayer.Position(), 5);
  // From the last position 5, Back goes to frame 4, grey 4 * 20 = 80.
  FPlayer.MediaPlayer1Click(TFormPlayer::btBack);
  EXPECT_EQ(GreyOf(FPlayer.CurrentImage()), 80);

  FPlayer.MediaPlayer1Click(TFormPlayer::btPrev);
  EXPECT_EQ(GreyOf(FPlayer.CurrentImage()), 0);
  // At position 0 Back stays at 0.
  FPlayer.MediaPlayer1Click(TFormPlayer::btBack);
  EXPECT_EQ(FPlayer.Position(), 0);
  FPlayer.MediaPlayer1Click(TFormPlayer::btNext);
  EXPECT_EQ(FPlayer.Position(), 5);
  EXPECT_EQ(FPlayer.FrameCount(), 6);
  EXPECT_EQ(GreyOf(FPlayer.CurrentImage()), 100);
}

TEST_F(PlayerTest, PlaysToTheEndAtTheFilesRateAndAgainFromTheStart) {
  const std::string file = Dir() + "fast.avi";
  // Five frames at 50 fps take about 0.1 s, well within the 5 s wait.
  WriteGreyVideo(file, 32, 32, 5, 50);
  std::string fn = file;
  FPlayer.PlayFile(fn);
  EXPECT_DOUBLE_EQ(FPlayer.FrameRate(), 50);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !FPlayer.Playing(); }, 5000));
  // Playback stops on the last frame, index 4; Play from there restarts at 0.
  EXPECT_EQ(FPlayer.Position(), 4);
  FPlayer.MediaPlayer1Click(TFormPlayer::btPlay);
  EXPECT_EQ(FPlayer.Position(), 0);
  EXPECT_TRUE(FPlayer.Playing());
}

TEST_F(PlayerTest, TheWindowTakesTheVideoSizePlusTheBar) {
  const std::string file = Dir() + "dv.avi";
  WriteGreyVideo(file, 640, 480, 2, 25);
  std::string fn = file;
  FPlayer.PlayFile(fn);
  EXPECT_TRUE(FPlayer.isVisible());
  // The window is the 640 x 480 video plus a 30 pixel bar below it.
  EXPECT_EQ(FPlayer.size(), QSize(640, 510));
  EXPECT_EQ(FPlayer.Panel2->geometry(), QRect(0, 480, 640, 30));
  // The button strip stays centred, the open button at the right edge.
  QWidget* strip = FPlayer.Button(TFormPlayer::btPlay)->parentWidget();
  // Centred means equal margins: x + width + x = 640.
  EXPECT_EQ(strip->x() * 2 + strip->width(), 640);
  EXPECT_EQ(FPlayer.SpeedButton1->size(), QSize(23, 22));
  EXPECT_GT(FPlayer.SpeedButton1->x(), 640 - 30);
}

TEST_F(PlayerTest, AVideoLargerThanTheScreenIsFittedIntoItKeepingTheAspect) {
  const QRect area = FPlayer.screen()->availableGeometry();
  const std::string file = Dir() + "gross.avi";
  // h = width * 9 / 8 is w * 9 / 16, a 16:9 picture twice as wide as the screen.
  const int w = area.width() * 2, h = area.width() * 9 / 8;  // 16:9, twice the screen's width
  WriteGreyVideo(file, w, h, 2, 25);
  // Placed near the bottom-right corner, so fitting must also move the window back onto the
  // screen.
  FPlayer.move(area.right() - 10, area.bottom() - 10);
  std::string fn = file;
  FPlayer.PlayFile(fn);
  // The bar's 30 pixels are subtracted to get the video area.
  const QSize video(FPlayer.width(), FPlayer.height() - 30);
  EXPECT_LE(FPlayer.width(), area.width());
  EXPECT_LE(FPlayer.height(), area.height());
  // As wide as the screen leaves room for beside the window frame (a few pixels).
  EXPECT_GE(video.width(), area.width() - 10);
  EXPECT_NEAR(double(video.width()) / video.height(), double(w) / h, 0.02);
  EXPECT_TRUE(area.contains(FPlayer.frameGeometry())) << "the buttons stay on the screen";
  EXPECT_EQ(GreyOf(FPlayer.CurrentImage()), 0);
}

TEST_F(PlayerTest, WithoutANameTheUserPicksTheFileAndItsFolderIsStored) {
  const std::string file = Dir() + "picked.avi";
  WriteGreyVideo(file, 32, 32, 2, 25);
  // An empty name makes PlayFile ask for a file and write the choice back into fn.
  std::string fn;
  FDialogs.QueueFile(file);
  FPlayer.PlayFile(fn);
  EXPECT_EQ(fn, file);
  EXPECT_EQ(FPlayer.FileName(), file);
  const TFileDialog& dlg = FDialogs.FileDialogs().back();
  EXPECT_EQ(dlg.Title, "AVI-Datei öffnen");
  EXPECT_EQ(dlg.Filter, "AVI-Dateien *.avi|*.avi");
  // The folder of the chosen file is stored under File/AVI and is where the next dialog starts.
  EXPECT_EQ(Settings().readString("File", "AVI", ""), Dir());

  // Cancelled: nothing is played.
  std::string none;
  // An empty dialog answer means Cancel: fn stays empty and the previous file remains.
  FDialogs.QueueFile("");
  FPlayer.PlayFile(none);
  EXPECT_EQ(none, "");
  EXPECT_EQ(FPlayer.FileName(), file);
  FDialogs.QueueFile("");
  FPlayer.SpeedButton1->click();
  EXPECT_EQ(FDialogs.FileDialogs().back().InitialDir, Dir());
}

TEST_F(PlayerTest, AFileThatCannotBePlayedRaisesItsReason) {
  // The file starts with a RIFF tag but holds no video, so opening must fail.
  const std::string file = Dir() + "broken.avi";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fputs("RIFF but no video", f);
    std::fclose(f);
  }
  std::string fn = file;
  try {
    FPlayer.PlayFile(fn);
    FAIL() << "no error";
  } catch (const EMorphError& e) {
    // The error's text names the file.
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos);
  }
  // Position -1 means no video is loaded after the failure.
  EXPECT_EQ(FPlayer.Position(), -1);
}

}  // namespace
}  // namespace qv
