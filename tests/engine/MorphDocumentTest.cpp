// SPDX-License-Identifier: GPL-3.0-or-later
// The document operations: points, mirroring, deletion with renumbering, selection, modes and
// the status text.
#include <gtest/gtest.h>

#include "Morph.h"
#include "ScriptedDialogs.h"

namespace qv {
namespace {

class MorphDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    m.NewProject("", 400, 300);
    m.SetMorphMode(mm_Points);
  }
  // Declared before m, so it is constructed before the morphing and destroyed after it.
  TScriptedDialogs dialogs;
  TMorphing m;
};

// Each test starts from a new 400 x 300 project in point mode, so points 0 to 3 are the corners
// and the first added point gets index 4.
TEST_F(MorphDocument, PointModeSeedsTheFourCornersInBothSources) {
  ASSERT_EQ(m.AngleCount(), 4);
  // The corners sit at width - 1 and height - 1, so 399 and 299.
  const TAngleArray corners{{0, 0}, {399, 0}, {399, 299}, {0, 299}};
  EXPECT_EQ(m.Source1().Angles(), corners);
  EXPECT_EQ(m.Source2().Angles(), corners);
  EXPECT_FALSE(m.Modified());
  // Leaving and entering again keeps the points.
  m.SetMorphMode(mm_Net);
  m.SetMorphMode(mm_Points);
  EXPECT_EQ(m.AngleCount(), 4);
}

TEST_F(MorphDocument, AddPointMirrorsFromTheNearestUserPoint) {
  // With only the corners present, the partner in Source2 lands on the clicked position itself.
  m.AddPoint(m.Source1(), {50, 60});
  EXPECT_EQ(m.Source2().Angles()[4], (TPoint{50, 60})) << "only corners: same position";
  EXPECT_EQ(m.SelectedAngleCount(), 1);
  EXPECT_EQ(m.SelectedAngles()[0], 4);
  EXPECT_TRUE(m.Modified());

  // A second document is needed because m already holds point 4; here point 4 gets a partner
  // offset of (+20, -10).
  TMorphing d;
  d.NewProject("", 400, 300);
  d.SetMorphMode(mm_Points);
  d.AddPoint(d.Source1(), {100, 100});
  ASSERT_TRUE(d.Source2().setPointData(4, {120, 90}, false));
  // The nearest user point is 4, so the partner is (110 + 20, 105 - 10) = (130, 95).
  d.AddPoint(d.Source1(), {110, 105});
  EXPECT_EQ(d.Source2().Angles()[5], (TPoint{130, 95}));
  // Clicking in Source2: point 5 at (130, 95) is nearer than point 4 at (120, 90), so its offset
  // (-20, +10) gives (105, 105) in Source1.
  d.AddPoint(d.Source2(), {125, 95});
  EXPECT_EQ(d.Source1().Angles()[6], (TPoint{105, 105}));
}

TEST_F(MorphDocument, MirroredPartnerIsClampedButTheClickedPointIsNot) {
  m.AddPoint(m.Source1(), {10, 10});
  ASSERT_TRUE(m.Source2().setPointData(4, {0, 0}, false));
  // Point 4's offset (-10, -10) puts the partner at (-5, 490), which is clamped to (0, 299); the
  // clicked point itself stays outside the picture.
  m.AddPoint(m.Source1(), {5, 500});
  EXPECT_EQ(m.Source1().Angles()[5], (TPoint{5, 500}));
  EXPECT_EQ(m.Source2().Angles()[5], (TPoint{0, 299}));
}

TEST_F(MorphDocument, DeletePointRemovesItsTrianglesAndRenumbersTheRest) {
  for (int i = 0; i < 6; ++i) m.AddPoint(m.Source1(), {20 + 10 * i, 30 + 5 * i});
  ASSERT_EQ(m.AngleCount(), 10);
  // Triangles {5, 4, 6} and {2, 5, 7} use point 5 and vanish; {1, 6, 9} survives with each index
  // above 5 lowered by one, giving {1, 5, 8}.
  m.AppendTriangle({5, 4, 6});
  m.AppendTriangle({2, 5, 7});
  m.AppendTriangle({1, 6, 9});
  // Kept to check after the deletion that later points moved down by one index.
  const TPoint sixth = m.Source1().Angles()[6];
  m.DeletePoint(5);
  ASSERT_EQ(m.TriangleCount(), 1);
  EXPECT_EQ(m.Triangles()[0], (TTrianglePerIndex{1, 5, 8}));
  EXPECT_EQ(m.AngleCount(), 9);
  EXPECT_EQ(m.Source2().AngleCount(), 9);
  EXPECT_EQ(m.Source1().Angles()[5], sixth);
}

TEST_F(MorphDocument, SetPointDataProtectsCornersClampsAndDeletesFarOutside) {
  m.AddPoint(m.Source1(), {100, 100});
  // Indexes 0 to 3 are corners: the call answers false and leaves them unchanged.
  EXPECT_FALSE(m.Source1().setPointData(2, {5, 5}, false));
  EXPECT_EQ(m.Source1().Angles()[2], (TPoint{399, 299}));
  // Cleared so that the check below shows setPointData itself marking the document.
  m.SetModified(false);
  EXPECT_TRUE(m.Source1().setPointData(4, {400, 100}, false));
  EXPECT_EQ(m.Source1().Angles()[4], (TPoint{400, 100})) << "the upper bound is W, not W - 1";
  EXPECT_TRUE(m.Modified());
  // With the last argument true, x = -50 is still clamped to 0 and only this source's point moves.
  EXPECT_TRUE(m.Source1().setPointData(4, {-50, 100}, true));
  EXPECT_EQ(m.Source1().Angles()[4], (TPoint{0, 100}));
  EXPECT_EQ(m.Source2().Angles()[4], (TPoint{100, 100})) << "the partner stays";
  // One pixel further, -51, removes the point from both sources instead of clamping it.
  EXPECT_TRUE(m.Source1().setPointData(4, {-51, 100}, true));
  EXPECT_EQ(m.AngleCount(), 4);
  EXPECT_EQ(m.Source2().AngleCount(), 4);
  EXPECT_FALSE(m.Source1().setPointData(7, {1, 1}, false)) << "no such point";
}

TEST_F(MorphDocument, PointIndexByCoordPrefersTheLatestPointInAClosedSquare) {
  m.AddPoint(m.Source1(), {100, 100});
  m.AddPoint(m.Source1(), {103, 100});
  // Radius 4 makes a closed square: (104, 104) is within 4 of both points in each axis and the
  // later point 5 wins; (96, 96) reaches point 4 only; (95, 100) is 5 from point 4 in x.
  EXPECT_EQ(m.Source1().PointIndexByCoord({104, 104}, 4), 5);
  EXPECT_EQ(m.Source1().PointIndexByCoord({96, 96}, 4), 4);
  EXPECT_EQ(m.Source1().PointIndexByCoord({95, 100}, 4), -1);
}

TEST_F(MorphDocument, ToggleSelectedTriangleDeletesAnEqualTriangleInAnyOrder) {
  for (int i = 0; i < 4; ++i) m.AddPoint(m.Source1(), {50 + 40 * i, 40 + 30 * (i % 2)});
  m.AppendTriangle({5, 3, 7});
  // The selection holds the same indexes in another order, so the toggle finds and deletes
  // triangle {5, 3, 7}.
  m.Select3Points({3, 7, 5});
  m.ToggleSelectedTriangle();
  EXPECT_EQ(m.TriangleCount(), 0);
  // With no equal triangle left, the toggle appends the selection in its own order.
  m.ToggleSelectedTriangle();
  ASSERT_EQ(m.TriangleCount(), 1);
  EXPECT_EQ(m.Triangles()[0], (TTrianglePerIndex{3, 7, 5}));
  EXPECT_EQ(m.SelectedAngleCount(), 3) << "the selection stays";
}

TEST_F(MorphDocument, AddSelectedPointAnswers) {
  for (int i = 0; i < 4; ++i) m.AddPoint(m.Source1(), {50 + 40 * i, 40 + 30 * (i % 2)});
  m.Select0Point();
  // While fewer than three points are chosen, the answer is the new selection size.
  EXPECT_EQ(m.AddSelectedPoint(4), 1);
  EXPECT_EQ(m.AddSelectedPoint(5), 2);
  EXPECT_EQ(m.AddSelectedPoint(5), 1) << "already selected: collapses to it";
  EXPECT_EQ(m.SelectedAngleCount(), 1);
  EXPECT_EQ(m.AddSelectedPoint(6), 2);
  // The third point completes a new triangle: it is appended in selection order and the selection
  // is emptied.
  EXPECT_EQ(m.AddSelectedPoint(7), 0) << "third point of a new triangle";
  EXPECT_EQ(m.SelectedAngleCount(), 0);
  ASSERT_EQ(m.TriangleCount(), 1);
  EXPECT_EQ(m.Triangles()[0], (TTrianglePerIndex{5, 6, 7}));
  m.AddSelectedPoint(7);
  m.AddSelectedPoint(5);
  // 7, 5, 6 match triangle {5, 6, 7} in another order, so it is deleted and -2 is answered.
  EXPECT_EQ(m.AddSelectedPoint(6), -2) << "third point of an existing triangle";
  EXPECT_EQ(m.TriangleCount(), 0);
  // Three hovered points plus a fourth: it replaces entry 2 before the toggle.
  m.Select3Points({4, 5, 6});
  EXPECT_EQ(m.AddSelectedPoint(7), 0);
  EXPECT_EQ(m.Triangles().back(), (TTrianglePerIndex{4, 5, 7}));
}

TEST_F(MorphDocument, StatusText) {
  m.SetFileName("/tmp/projects/a.qvp");
  EXPECT_EQ(m.GetStatusAsString(),
            "ausgewähte Punkte: 0  ()\rModus: Pointsetting\r4 Punkte, 0 Dreiecke");
  // Eight more points make 12; the selected indexes appear comma-separated inside the parentheses.
  for (int i = 0; i < 8; ++i) m.AddPoint(m.Source1(), {10 + i, 20 + i});
  m.Select0Point();
  m.AddSelectedPoint(5);
  m.AddSelectedPoint(7);
  EXPECT_EQ(m.GetStatusAsString(),
            "ausgewähte Punkte: 2  (5,7)\rModus: Pointsetting\r12 Punkte, 0 Dreiecke");
}

// Project, both sources and, only while the background type is a picture, the background image
// must share one folder; case is folded for A-Z only, so "pröj" and "PRÖJ" differ.
TEST(MorphDocumentFolders, PicturesInSameDirComparesFoldersCaseBlindForAToZ) {
  TMorphing m;
  m.SetFileName("/home/u/Proj/a.qvp");
  m.Source1().ChangeSourceImageName("/home/u/PROJ/s.bmp");
  m.Source2().ChangeSourceImageName("/home/u/proj/e.bmp");
  EXPECT_TRUE(m.arePicturesInSameDir());
  m.BackGround().SetBgType(bg_Pict);
  m.BackGround().ChangeSourceImageName("/home/u/other/bg.bmp");
  EXPECT_FALSE(m.arePicturesInSameDir());
  m.BackGround().SetBgType(bg_Color);
  EXPECT_TRUE(m.arePicturesInSameDir());
  m.Source2().ChangeSourceImageName("/home/u/pröj/e.bmp");
  m.SetFileName("/home/u/PRÖJ/a.qvp");
  EXPECT_FALSE(m.arePicturesInSameDir()) << "only A-Z are folded";
  TMorphing bare;
  EXPECT_TRUE(bare.arePicturesInSameDir()) << "no folders at all";
  EXPECT_EQ(bare.Name(), "?");
}

TEST_F(MorphDocument, BackwardsTwiceRestoresTheSources) {
  m.AddPoint(m.Source1(), {10, 20});
  ASSERT_TRUE(m.Source2().setPointData(4, {30, 40}, false));
  const TAngleArray a1 = m.Source1().Angles(), a2 = m.Source2().Angles();
  m.SetModified(false);
  // Backwards exchanges the two sources' points and marks the document; a second call restores
  // both arrays.
  m.Backwards();
  EXPECT_EQ(m.Source1().Angles(), a2);
  EXPECT_TRUE(m.Modified());
  m.Backwards();
  EXPECT_EQ(m.Source1().Angles(), a1);
  EXPECT_EQ(m.Source2().Angles(), a2);
}

TEST_F(MorphDocument, PropertyWritesSetModifiedOnlyOnChangeExceptGridAndBackground) {
  m.SetModified(false);
  // Each of these writes the value already held, so the document stays unmodified.
  m.SetFramesMorph(100);
  m.SetInterlaceType(it_none);
  m.SetFramesPerSecond(25);
  m.SetOffset({0, 0});
  EXPECT_FALSE(m.Modified());
  // Writing back the current grid colour still marks the document.
  m.SetGridColor(m.GridColor());
  EXPECT_TRUE(m.Modified());
  m.SetModified(false);
  m.SetwithBG(false);
  EXPECT_TRUE(m.Modified());
  m.SetModified(false);
  m.SetOffset({0, 1});
  EXPECT_TRUE(m.Modified());
}

TEST(MorphDefaults, NewDocument) {
  TMorphing m;
  EXPECT_EQ(m.GridColor(), 56797u);
  EXPECT_EQ(m.FramesPerSecond(), 25);
  EXPECT_EQ(m.FramesMorph(), 100);
  EXPECT_TRUE(m.ShowCompressDialog());
  EXPECT_TRUE(m.SmoothAtStart());
  EXPECT_TRUE(m.SmoothAtEnd());
  EXPECT_EQ(m.CurrentZoom(), 1000);
  EXPECT_EQ(m.MorphMode(), mm_ImgSel);
  EXPECT_FALSE(m.Modified());
  EXPECT_FALSE(m.Paintable());
  EXPECT_EQ(m.MType(), "Morphing");
}

TEST_F(MorphDocument, AtLeastOneTriangleAnswersForTheLastInit) {
  m.AppendTriangle({0, 1, 2});
  // atLeastOneTriange reports on the triangles seen by the last MakeFramesInit, not on the current
  // list.
  EXPECT_FALSE(m.atLeastOneTriange());
  m.MakeFramesInit();
  EXPECT_TRUE(m.atLeastOneTriange());
}

}  // namespace
}  // namespace qv
