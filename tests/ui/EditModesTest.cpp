// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QToolButton>
#include <algorithm>

#include "EditorFixture.h"

namespace qv {
namespace {

using EditModesTest = EditorTest;

// Copies only the first SelectedAngleCount entries of SelectedAngles, so entries beyond the count
// never enter a comparison; an empty selection gives an empty vector.
std::vector<int32_t> Selection(const TMorphing& m) {
  return std::vector<int32_t>(m.SelectedAngles().begin(),
                              m.SelectedAngles().begin() + m.SelectedAngleCount());
}

// A new project holds the four frame corners as points 0 to 3, so the first added point gets index
// 4. At zoom 1000 a pane pixel is an image pixel, so the click at (100, 120) lands at image (100,
// 120) in both sources.
TEST_F(EditModesTest, ClickWithoutMovingAddsAPointInBothSources) {
  TMorphing& m = PicturesMorphing(mm_Points);
  ASSERT_EQ(m.AngleCount(), 4) << "the corners of the frame";
  TPaintBox* pane = Form().PaintBoxSrc1;
  Click(pane, QPoint(100, 120));
  ASSERT_EQ(m.AngleCount(), 5);
  EXPECT_EQ(m.Source1().Angles()[4], (TPoint{100, 120}));
  EXPECT_EQ(m.Source2().Angles()[4], (TPoint{100, 120})) << "partner at the same place";
  EXPECT_EQ(Selection(m), (std::vector<int32_t>{4}));
  // A press, a move of one pixel and a release add nothing.
  Press(pane, QPoint(200, 200));
  // The one-pixel move turns the gesture into a drag, and with nothing under the press the test
  // expects no new point.
  Move(pane, QPoint(201, 200), Qt::LeftButton);
  Release(pane, QPoint(201, 200));
  EXPECT_EQ(m.AngleCount(), 5);
  // The end pane works the same way.
  Click(Form().PaintBoxSrc2, QPoint(300, 50));
  // The count reaching 6 shows that points added in either pane go into the one morphing.
  EXPECT_EQ(m.AngleCount(), 6);
}

// Each case adds point 4 at (200, 100) in the 400 x 300 picture and drags it, and the release
// decides the end: (-50, 100) is pulled back to (0, 100), (420, 310) to (400, 300), and (-51,
// 100), one pixel further out than the first case, deletes the point.
TEST_F(EditModesTest, DraggedPointsAreClampedOrDeletedFarOutside) {
  TMorphing& m = PicturesMorphing(mm_Points);
  TPaintBox* pane = Form().PaintBoxSrc1;
  struct Case {
    QPoint release;
    bool kept;
    TPoint expected;
  } cases[] = {
      {QPoint(-50, 100), true, {0, 100}},
      {QPoint(420, 310), true, {400, 300}},
      {QPoint(-51, 100), false, {}},
  };
  for (const Case& c : cases) {
    Click(pane, QPoint(200, 100));
    ASSERT_EQ(m.AngleCount(), 5);
    // The triangle on point 4 lets the deleting case check that triangles using the point vanish
    // with it.
    m.AppendTriangle({0, 1, 4});
    // One pixel off in each axis, the press grabs point 4 instead of adding a new point.
    Press(pane, QPoint(201, 101));  // within the pick tolerance
    Move(pane, QPoint(150, 120), Qt::LeftButton);
    EXPECT_EQ(m.Source1().Angles()[4], (TPoint{150, 120})) << "the point follows the mouse";
    // During the drag a mouse position outside the picture is ignored; only the release position
    // is clamped or leads to deletion.
    Move(pane, QPoint(-30, 120), Qt::LeftButton);
    EXPECT_EQ(m.Source1().Angles()[4], (TPoint{150, 120})) << "outside the image nothing moves";
    Release(pane, c.release);
    if (c.kept) {
      ASSERT_EQ(m.AngleCount(), 5);
      EXPECT_EQ(m.Source1().Angles()[4], c.expected);
      // Only the Source1 position follows the drag; the Source2 partner keeps the place where the
      // click created it.
      EXPECT_EQ(m.Source2().Angles()[4], (TPoint{200, 100})) << "the partner stays";
      // Removing point 4 brings the count back to four, so the next case's click again creates
      // index 4.
      m.DeletePoint(4);
    } else {
      EXPECT_EQ(m.AngleCount(), 4);
      EXPECT_EQ(m.TriangleCount(), 0) << "its triangles go with it";
    }
  }
}

TEST_F(EditModesTest, CornerPointsDoNotMove) {
  TMorphing& m = PicturesMorphing(mm_Points);
  TPaintBox* pane = Form().PaintBoxSrc1;
  // The press lies 2 pixels from corner 0 at (0, 0), close enough to grab it rather than add a
  // point, yet the drag leaves the corner where it is.
  Press(pane, QPoint(2, 2));
  Move(pane, QPoint(60, 60), Qt::LeftButton);
  Release(pane, QPoint(60, 60));
  EXPECT_EQ(m.Source1().Angles()[0], (TPoint{0, 0}));
  EXPECT_EQ(m.AngleCount(), 4);
}

TEST_F(EditModesTest, PressGrabsTheHighestPointWithinTheTolerance) {
  TMorphing& m = PicturesMorphing(mm_Points);
  TForm1& f = Form();
  // Point 4 goes to (100, 100) and point 5 to (106, 100); the press at (103, 100) is 3 pixels from
  // each, and the tie goes to the higher index 5.
  Click(f.PaintBoxSrc1, QPoint(100, 100));
  Click(f.PaintBoxSrc1, QPoint(106, 100));
  Press(f.PaintBoxSrc1, QPoint(103, 100));
  EXPECT_EQ(Selection(m), (std::vector<int32_t>{5}));
  Release(f.PaintBoxSrc1, QPoint(103, 100));
  // At zoom 500 the tolerance is 8 image pixels: a press 4 pane pixels away still grabs.
  f.SetZoom(500);
  // At zoom 500 pane (50, 50) shows image (100, 100), so this press at pane (46, 50) is image (92,
  // 100): 8 pixels from point 4 and 14 from point 5.
  Press(f.PaintBoxSrc1, QPoint(50 - 4, 50));
  EXPECT_EQ(Selection(m), (std::vector<int32_t>{4}));
  Release(f.PaintBoxSrc1, QPoint(50 - 4, 50));
  // Pane (58, 80) is image (116, 160), 60 pixels below both points and out of reach of each.
  Press(f.PaintBoxSrc1, QPoint(50 + 8, 80));
  EXPECT_TRUE(Selection(m).empty()) << "a press on empty space clears the selection";
}

// A 200 x 100 net: the corners and the point 4 at (100, 20).
TMorphing& NetMorphing(EditorTest& t, TForm1& f) {
  // Builds the net like PicturesMorphing but at 200 x 100; the point is added in the points mode
  // before the net mode is switched on, so tests start with five points and no triangle.
  TMorphing& m = f.Morphing();
  m.NewProject("", 200, 100);
  m.Source1().SetSourceImageName(ExampleFile("anfang.bmp"));
  m.Source2().SetSourceImageName(ExampleFile("ende.bmp"));
  f.SetAutoZoom(false);
  f.SetZoom(1000);
  f.SetEditMode(mm_Points);
  m.AddPoint(m.Source1(), TPoint{100, 20});
  f.SetEditMode(mm_Net);
  (void)t;
  return m;
}

// Hovering at (150, 80) selects three points as a candidate, and the click adds them as triangle
// 0. The later hover at (160, 85) lies in that triangle and reselects its corners after
// Select0Point cleared them.
TEST_F(EditModesTest, NetModeHoverProposesAndClickTogglesTheCandidate) {
  TForm1& f = Form();
  TMorphing& m = NetMorphing(*this, f);
  TPaintBox* pane = f.PaintBoxSrc1;
  Move(pane, QPoint(150, 80));
  ASSERT_EQ(m.SelectedAngleCount(), 3) << "the engine proposes a triangle under the mouse";
  const std::vector<int32_t> candidate = Selection(m);
  Click(pane, QPoint(150, 80));
  ASSERT_EQ(m.TriangleCount(), 1);
  // GetTriangleIndex returning 0 shows that the selection after the click is exactly the new
  // triangle.
  EXPECT_EQ(m.GetTriangleIndex(m.SelectedAngles()), 0);
  // Hovering the new triangle elsewhere selects its corners.
  m.Select0Point();
  Move(pane, QPoint(160, 85));
  EXPECT_EQ(Selection(m), candidate);
  // With Shift held the selection stays.
  m.Select0Point();
  Move(pane, QPoint(150, 80), Qt::NoButton, Qt::ShiftModifier);
  // A hover with Shift held neither proposes nor reselects, so the cleared selection stays empty.
  EXPECT_EQ(m.SelectedAngleCount(), 0);
  // A second click on it removes it again.
  Move(pane, QPoint(150, 80));
  Click(pane, QPoint(150, 80));
  EXPECT_EQ(m.TriangleCount(), 0);
}

TEST_F(EditModesTest, ShiftClicksSelectPointsAndToggleTheirTriangle) {
  TForm1& f = Form();
  TMorphing& m = NetMorphing(*this, f);
  TPaintBox* pane = f.PaintBoxSrc1;
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  m.Select0Point();
  // Both clicks are within the pick tolerance of point 4 at (100, 20); the second finds it already
  // selected and does not add it twice.
  Click(pane, QPoint(100, 20), shift);  // point 4
  Click(pane, QPoint(100, 21), shift);  // the same point again: it stays the only one
  EXPECT_EQ(Selection(m), (std::vector<int32_t>{4}));
  Click(pane, QPoint(1, 1), shift);  // point 0
  EXPECT_EQ(Selection(m), (std::vector<int32_t>{4, 0}));
  // The third distinct point completes a triple, which becomes a triangle and empties the
  // selection.
  Click(pane, QPoint(198, 1), shift);  // point 1 completes the triangle
  ASSERT_EQ(m.TriangleCount(), 1);
  EXPECT_EQ(m.SelectedAngleCount(), 0);
  // Adding the triangle leaves FlupCount at 0, while the removal below raises it to 1.
  EXPECT_EQ(f.FlupCount(), 0);
  // The same three points in another order (1, 4, 0) match the existing triangle, so the third
  // Shift-click removes it.
  for (QPoint p : {QPoint(198, 1), QPoint(100, 20), QPoint(1, 1)}) Click(pane, p, shift);
  EXPECT_EQ(m.TriangleCount(), 0) << "the three points of an existing triangle remove it";
  EXPECT_EQ(f.FlupCount(), 1);
  EXPECT_EQ(m.SelectedAngleCount(), 0);
  // A hovered candidate (s0, s1, s2) and a Shift-click on another point A: (s0, s1, A).
  Move(pane, QPoint(150, 80));
  ASSERT_EQ(m.SelectedAngleCount(), 3);
  const std::vector<int32_t> c = Selection(m);
  // a is the lowest point index outside the candidate: for a candidate {1, 2, 4} it is 0, for {0,
  // 1, 4} it is 2.
  int32_t a = 0;
  while (std::find(c.begin(), c.end(), a) != c.end()) ++a;
  const TPoint pa = m.Source1().Angles()[size_t(a)];
  // For corner 0 at (0, 0) the click goes to (1, 1), one pixel inside the pane and still within
  // the pick tolerance.
  Click(pane, QPoint(std::max(pa.X, 1), std::max(pa.Y, 1)), shift);  // QTest moves (0, 0)
  ASSERT_EQ(m.TriangleCount(), 1);
  // The Shift-click replaced the candidate's third point by a, so the new triangle keeps c[0] and
  // c[1].
  EXPECT_EQ(m.GetTriangleIndex(TTrianglePerIndex{c[0], c[1], a}), 0);
}

TEST_F(EditModesTest, DoubleClickOnATriangleRemovesAndTheSecondClickAddsItBack) {
  TForm1& f = Form();
  TMorphing& m = NetMorphing(*this, f);
  TPaintBox* pane = f.PaintBoxSrc1;
  Move(pane, QPoint(150, 80));
  Click(pane, QPoint(150, 80));
  ASSERT_EQ(m.TriangleCount(), 1);
  // DoubleClick sends press, release, double-click press and release; at the end the triangle is
  // there again, since the double click removes it and the second click adds it back.
  DoubleClick(pane, QPoint(150, 80));
  EXPECT_EQ(m.TriangleCount(), 1);
  // Without the toggles of the clicks the double click alone removes the triangle under it.
  f.SetEditMode(mm_Net);
  // Only one press precedes the double-click event and no release follows, so no click toggle runs
  // and the count shows the double click alone.
  Press(pane, QPoint(150, 80));
  QTest::mouseDClick(pane, Qt::LeftButton, {}, QPoint(150, 80));
  EXPECT_EQ(m.TriangleCount(), 0);
}

// Counts the paint events of a widget.
class TPaintCounter : public QObject {
 public:
  // Counting begins when the counter is built, so paints before that are not seen.
  explicit TPaintCounter(QWidget* w) { w->installEventFilter(this); }
  int Count = 0;

 protected:
  // Returning false lets every event, paint included, go on to the widget; only the count changes.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++Count;
    return false;
  }
};

TEST_F(EditModesTest, EnterKeepsAHoveredTriangleSingleAndTheTargetShowsEveryChange) {
  // The shown form is needed because a hidden widget receives no paint events.
  TForm1& f = ShownForm();
  TMorphing& m = NetMorphing(*this, f);
  TPaintBox* pane = f.PaintBoxSrc1;
  TPaintCounter target(f.PaintBoxTarget);
  // Processes pending events so queued repaints run, reports whether any reached the target pane
  // since the last call, and resets the count.
  auto targetPainted = [&] {
    QApplication::processEvents();
    const bool painted = target.Count > 0;
    target.Count = 0;
    return painted;
  };
  Move(pane, QPoint(150, 80));
  // Drops the paints caused by the hover so the next check sees only those of the added triangle.
  targetPainted();
  QTest::keyClick(&f, Qt::Key_Return);
  ASSERT_EQ(m.TriangleCount(), 1);
  EXPECT_TRUE(targetPainted()) << "the new triangle";
  Move(pane, QPoint(160, 85));  // hovering the triangle selects its corners
  ASSERT_EQ(m.SelectedAngleCount(), 3);
  // The hovered corners of an existing triangle are selected; keypad Enter on them must not add
  // that triangle a second time.
  QTest::keyClick(&f, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(m.TriangleCount(), 1) << "no duplicate of the hovered triangle";
  // A double click removes the triangle, and its pixels leave the target pane at once.
  Press(pane, QPoint(150, 80));
  // The press comes first and its paints are dropped, so the next check counts only the repaint
  // after the removal.
  targetPainted();
  QTest::mouseDClick(pane, Qt::LeftButton, {}, QPoint(150, 80));
  EXPECT_EQ(m.TriangleCount(), 0);
  EXPECT_TRUE(targetPainted()) << "the removed triangle";
}

// From a 200 wide rectangle at (20, 20) and a Shift press at (100, 100), moving to (90, 103) gives
// 210, to (87, 93) gives 220 and back to (97, 93) gives 210, so the width follows the mouse back
// as well as forth.
TEST_F(EditModesTest, ImageModeDragMovesAndShiftDragResizesTheRectangle) {
  TMorphing& m = PicturesMorphing(mm_ImgSel);
  TPaintBox* pane = Form().PaintBoxSrc1;
  TMorphSource& s = m.Source1();
  m.setRectWidth(s, 200);
  m.setRectOrigin(s, TPoint{20, 20});
  ASSERT_EQ(s.RectWidth(), 200);
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  struct Step {
    QPoint to;
    int32_t width;
  } steps[] = {{QPoint(90, 103), 210}, {QPoint(87, 93), 220}, {QPoint(97, 93), 210}};
  Press(pane, QPoint(100, 100), shift);
  for (const Step& st : steps) {
    Move(pane, st.to, Qt::LeftButton, shift);
    EXPECT_EQ(s.RectWidth(), st.width) << st.to.x() << "," << st.to.y();
  }
  Release(pane, QPoint(97, 93), shift);
  // The picture follows the mouse and stops at the top-left corner of the picture.
  Press(pane, QPoint(100, 100));
  // A plain drag by (5, 3) brings the origin below 20 on both axes, against the mouse's direction.
  Move(pane, QPoint(105, 103), Qt::LeftButton);
  const TPoint o = s.RectOrigin();
  EXPECT_LT(o.X, 20);
  EXPECT_LT(o.Y, 20);
  // A drag of (200, 190) would push the origin far below zero; it stops at (0, 0).
  Move(pane, QPoint(300, 290), Qt::LeftButton);
  EXPECT_EQ(s.RectOrigin(), (TPoint{0, 0}));
  Release(pane, QPoint(300, 290));
  // Moves without the button change nothing.
  Move(pane, QPoint(10, 10));
  EXPECT_EQ(s.RectOrigin(), (TPoint{0, 0}));
}

TEST_F(EditModesTest, KeyTable) {
  TForm1& f = ShownForm();
  TMorphing& m = NetMorphing(*this, f);
  f.SetEditMode(mm_ImgSel);
  // Ctrl+Space goes from the image mode to the points mode and then alternates between points and
  // net.
  QTest::keyClick(&f, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(m.MorphMode(), mm_Points) << "Ctrl+Space leads from the image mode to the points";
  QTest::keyClick(&f, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(m.MorphMode(), mm_Net);
  QTest::keyClick(&f, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(m.MorphMode(), mm_Points);
  // Adding Alt to Ctrl+Space leaves the mode unchanged.
  QTest::keyClick(&f, Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(m.MorphMode(), mm_Points) << "other combinations are ignored";

  f.SetEditMode(mm_Net);
  // Select3Points picks points 0, 1 and 4, so Return adds exactly this triangle.
  m.Select3Points({0, 1, 4});
  QTest::keyClick(&f, Qt::Key_Return);
  EXPECT_EQ(m.TriangleCount(), 1) << "Enter adds the selected triangle";
  m.Select3Points({0, 1, 4});
  // Escape both clears the selection and leaves the form in the Stopped state.
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_EQ(m.SelectedAngleCount(), 0);
  EXPECT_TRUE(f.Stopped());

  // Space in the net mode adds the point under the mouse to the selection.
  Move(f.PaintBoxSrc1, QPoint(101, 21), Qt::NoButton, Qt::ShiftModifier);
  QTest::keyClick(&f, Qt::Key_Space);
  EXPECT_EQ(Selection(m), (std::vector<int32_t>{4}));

  f.SetZoom(1000);
  // One zoom step down from 1000 gives 833, and this step also turns auto zoom off.
  QTest::keyClick(&f, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(f.Zoom(), 833) << "Ctrl+Minus of the main keyboard is \"kleiner\"";
  EXPECT_FALSE(f.AutoZoom());
  // X11 delivers Ctrl with the keypad's slash and minus as key presses, past the shortcuts.
  for (Qt::Key key : {Qt::Key_Slash, Qt::Key_Minus}) {
    f.SetZoom(1000);
    // Sending the event straight to the pane skips shortcut handling, as the keypad keys do on
    // X11; the pane must still zoom one step down.
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier | Qt::KeypadModifier);
    QApplication::sendEvent(f.PaintBoxSrc1, &press);
    EXPECT_EQ(f.Zoom(), 833) << "Ctrl+Num " << key;
  }
}

TEST_F(EditModesTest, ModeHelpShowsWhileTheMouseIsOnTheHelpIcon) {
  // Memo2 can only report itself visible once the form is shown.
  TForm1& f = ShownForm();
  f.SetEditMode(mm_Net);
  QEvent enter(QEvent::Enter);
  // Enter and Leave are sent directly to the help icon; the memo shows the help text of the
  // current mode, the net mode here.
  QApplication::sendEvent(f.Image1, &enter);
  EXPECT_TRUE(f.Memo2->isVisible());
  EXPECT_TRUE(f.Memo2->toPlainText().startsWith("Modus: Dreiecke festlegen:\n\n"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(f.Image1, &leave);
  EXPECT_FALSE(f.Memo2->isVisible());
}

TEST_F(EditModesTest, SwitchingModesMovesCtrlSpaceAndMarksTheMode) {
  TForm1& f = Form();
  // Ctrl+Space sits on the command of the mode it leads to: in the points mode the net action
  // holds it, in the image mode the points menu entry, and the other is cleared.
  const QKeySequence ctrlSpace(Qt::CTRL | Qt::Key_Space);
  f.SetEditMode(mm_Points);
  EXPECT_EQ(f.ActionModeNet->shortcut(), ctrlSpace);
  EXPECT_TRUE(f.MenuModePoints->shortcut().isEmpty());
  EXPECT_TRUE(f.ActionModePoints->isChecked());
  f.SetEditMode(mm_ImgSel);
  EXPECT_EQ(f.MenuModePoints->shortcut(), ctrlSpace);
  EXPECT_TRUE(f.ActionModeNet->shortcut().isEmpty());
  EXPECT_TRUE(f.ActionModeImage->isChecked());
  // The tool button's command of the points mode also chooses the morph preview.
  f.SpeedButtonBlend->setChecked(true);
  // Blend is checked before each trigger, so the results show which of the two points commands
  // also changes the preview button.
  f.ActionModePoints->trigger();
  EXPECT_TRUE(f.SpeedButtonMorph->isChecked());
  f.SpeedButtonBlend->setChecked(true);
  f.MenuModePoints->trigger();
  EXPECT_TRUE(f.SpeedButtonBlend->isChecked()) << "the menu entry only switches the mode";
}

}  // namespace
}  // namespace qv
