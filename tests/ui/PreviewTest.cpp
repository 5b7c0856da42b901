// SPDX-License-Identifier: GPL-3.0-or-later
#include <QKeyEvent>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "EditorFixture.h"

namespace qv {
namespace {

// The live preview runs on a clock of the test: a wait moves the time on at once, and each
// wait notes how many frames were shown by then.
class PreviewTest : public EditorTest {
 protected:
  TForm1& ShownForm() {
    TForm1& f = EditorTest::ShownForm();
    f.SetPreviewClock({[this] { return FNow; },
                       [this, &f](int64_t until) {
                         FWaits.push_back({f.FramesShown(), until});
                         FNow = std::max(FNow, until);
                         if (FOnWait) FOnWait();
                       }});
    return f;
  }
  struct TWait {
    int shown;
    int64_t until;
  };
  int64_t FNow = 1000;
  std::vector<TWait> FWaits;
  std::function<void()> FOnWait;
};

const char* const kNoTriangles = "Es sind noch keine Dreiecke gesetzt.";

size_t Infos(const TScriptedDialogs& d) {
  return d.Texts(TScriptedDialogs::TKind::Information).size();
}

TEST_F(PreviewTest, MorphPreviewWithoutTrianglesSaysSoOncePerNewPosition) {
  TForm1& f = ShownForm();
  PicturesMorphing(mm_Points);
  FDialogs.ClearShown();
  f.TrackBar1->setValue(51);
  EXPECT_EQ(FDialogs.Texts(TScriptedDialogs::TKind::Information),
            std::vector<std::string>{kNoTriangles});
  f.TrackBar1Change();  // the same position again
  EXPECT_EQ(Infos(FDialogs), 1u);
  f.TrackBar1->setValue(50);
  EXPECT_EQ(Infos(FDialogs), 2u);
  // The cross-dissolve needs no triangles.
  f.SpeedButtonBlend->click();
  f.TrackBar1->setValue(30);
  EXPECT_EQ(Infos(FDialogs), 2u);
}

TEST_F(PreviewTest, FirstChangeToPositionZeroShowsNoMessage) {
  TForm1& f = ShownForm();
  PicturesMorphing(mm_Points);
  FDialogs.ClearShown();
  f.TrackBar1->setValue(0);
  EXPECT_EQ(Infos(FDialogs), 0u);
}

TEST_F(PreviewTest, WithTrianglesPaintedTheBarRepaintsQuietly) {
  TForm1& f = ShownForm();
  TMorphing& m = PicturesMorphing(mm_Net);
  m.AppendTriangle({0, 1, 2});
  f.PaintBoxTarget->grab();  // a morph paint of the target runs MakeFramesInit
  EXPECT_TRUE(m.atLeastOneTriange());
  FDialogs.ClearShown();
  f.TrackBar1->setValue(70);
  EXPECT_EQ(Infos(FDialogs), 0u);
}

TEST_F(PreviewTest, LivePreviewShowsEveryFrameAndKeepsTheRange) {
  TForm1& f = ShownForm();
  TMorphing& m = PicturesMorphing(mm_ImgSel);
  m.AppendTriangle({0, 1, 2});
  m.AppendTriangle({0, 2, 3});
  m.SetFramesMorph(50);
  for (TInterlaceType it : {it_none, it_upperFirst, it_LowerFirst}) {
    m.SetInterlaceType(it);
    const int before = f.FramesShown();
    f.SpeedButtonCompute->click();
    EXPECT_EQ(f.FramesShown() - before, 51) << int(it);
    EXPECT_EQ(f.TrackBar1->maximum(), 50);
    EXPECT_EQ(f.TrackBar1->value(), 50);
    EXPECT_FALSE(f.Playing());
    EXPECT_TRUE(f.SpeedButtonCompute->isEnabled());
    EXPECT_FALSE(f.SpeedButtonPause->isEnabled());
  }
  EXPECT_TRUE(FDialogs.Shown().empty()) << FDialogs.Shown().front().Text;
}

TEST_F(PreviewTest, LivePreviewIsPacedToTheFrameRate) {
  TForm1& f = ShownForm();
  TMorphing& m = PicturesMorphing(mm_ImgSel);
  m.AppendTriangle({0, 1, 2});
  m.SetFramesMorph(10);
  struct Case {
    int32_t fps;
    int64_t period;
  } cases[] = {{25, 40}, {50, 20}, {1, 1000}, {0, 40}};  // 0: not set, as 25
  for (const Case& c : cases) {
    m.SetFramesPerSecond(c.fps);
    FWaits.clear();
    const int64_t start = FNow;
    const int before = f.FramesShown();
    f.SpeedButtonCompute->click();
    EXPECT_EQ(f.FramesShown() - before, 11) << c.fps;
    ASSERT_EQ(FWaits.size(), 10u) << "a wait before each frame after the first";
    for (size_t k = 0; k < FWaits.size(); ++k) {
      // Frame k + 1 is shown no earlier than k + 1 periods after the start.
      EXPECT_EQ(FWaits[k].until, start + int64_t(k + 1) * c.period) << c.fps;
      EXPECT_EQ(FWaits[k].shown - before, int(k + 1)) << c.fps;
    }
  }
  // Escape during a wait stops the preview before the next frame.
  m.SetFramesPerSecond(25);
  FOnWait = [&] {
    if (FWaits.size() == 3) QTest::keyClick(&f, Qt::Key_Escape);
  };
  FWaits.clear();
  const int before = f.FramesShown();
  f.SpeedButtonCompute->click();
  EXPECT_EQ(f.FramesShown() - before, 3);
  EXPECT_FALSE(f.Playing());
}

TEST_F(PreviewTest, TheWindowsOwnClockHandlesKeysWhileItWaits) {
  TForm1& f = EditorTest::ShownForm();
  TMorphing& m = PicturesMorphing(mm_ImgSel);
  m.AppendTriangle({0, 1, 2});
  m.SetFramesMorph(100);
  m.SetFramesPerSecond(1);  // a second between frames
  // Space arrives while the second frame is awaited (or, on a slow machine, while the first
  // is computed): either way no second frame follows.
  QTimer::singleShot(50, &f, [&f] { QTest::keyClick(&f, Qt::Key_Space); });
  const int before = f.FramesShown();
  f.SpeedButtonCompute->click();
  EXPECT_EQ(f.FramesShown() - before, 1);
  EXPECT_FALSE(f.Playing());
}

TEST_F(PreviewTest, EscapeAndSpaceStopTheLivePreview) {
  TForm1& f = ShownForm();
  TMorphing& m = PicturesMorphing(mm_Points);
  m.AppendTriangle({0, 1, 2});
  m.SetFramesMorph(50);
  m.Select1Point(2);
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Space}) {
    // The key waits in the queue and is handled between the first two frames.
    QCoreApplication::postEvent(&f, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    const int before = f.FramesShown();
    f.SpeedButtonCompute->click();
    EXPECT_EQ(f.FramesShown() - before, 1) << key;
    EXPECT_FALSE(f.Playing());
    EXPECT_EQ(f.TrackBar1->value(), 0);
  }
  EXPECT_EQ(m.SelectedAngleCount(), 0) << "Escape also clears the selection";
}

TEST_F(PreviewTest, SpaceStartsThePreviewOutsideTheNetMode) {
  TForm1& f = ShownForm();
  TMorphing& m = PicturesMorphing(mm_ImgSel);
  m.AppendTriangle({0, 1, 2});
  m.SetFramesMorph(4);
  const int before = f.FramesShown();
  QTest::keyClick(&f, Qt::Key_Space);
  EXPECT_EQ(f.FramesShown() - before, 5);
  EXPECT_EQ(f.TrackBar1->maximum(), 4);
}

}  // namespace
}  // namespace qv
