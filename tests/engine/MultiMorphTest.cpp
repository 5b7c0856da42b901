// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-morph model: members, sub-sequence groups, alignment, the proposed video name.
#include <gtest/gtest.h>

#include "MorphError.h"
#include "MultiMorph.h"

namespace qv {

namespace {

// The multimorph takes ownership of the new member; the returned reference points into that owned
// object.
TMorphing& AddWithSubSeq(TMultiMorph& mm, int32_t subSeq) {
  TMorphing& m = mm.AddMorphing(std::make_unique<TMorphing>());
  m.SetSubSeq(subSeq);
  return m;
}

// The groups as (number, member indexes).
std::vector<std::pair<int32_t, std::vector<int32_t>>> Groups(const TMultiMorph& mm) {
  std::vector<std::pair<int32_t, std::vector<int32_t>>> groups;
  // Members are matched by address, scanning every index for each pointer a group lists.
  for (const auto& seq : mm.Sequences()) {
    std::vector<int32_t> members;
    for (TMorphing* m : seq->List()) {
      for (int32_t i = 0; i < mm.Count(); ++i)
        if (&mm.Morphs(i) == m) members.push_back(i);
    }
    groups.push_back({seq->SeqID(), members});
  }
  return groups;
}

}  // namespace

TEST(MultiMorph, GroupsFollowTheFirstOccurrenceOfTheirNumbers) {
  TMultiMorph mm;
  // Numbers 3, 1, 3, 0 give groups ordered 3, 1, 0 by first appearance, each listing its members
  // in index order.
  for (int32_t s : {3, 1, 3, 0}) AddWithSubSeq(mm, s);
  const std::vector<std::pair<int32_t, std::vector<int32_t>>> expected{
      {3, {0, 2}}, {1, {1}}, {0, {3}}};
  mm.InitializeSequences();
  EXPECT_EQ(Groups(mm), expected);
  // A second call rebuilds the same groups instead of adding to them.
  mm.InitializeSequences();
  EXPECT_EQ(Groups(mm), expected);

  // A later change of numbers counts at the next InitializeSequences only.
  mm.Morphs(3).SetSubSeq(1);
  EXPECT_EQ(Groups(mm), expected);
  // Rebuilding moves member 3 into group 1, and group 0 disappears for lack of members.
  mm.InitializeSequences();
  EXPECT_EQ(Groups(mm), (std::vector<std::pair<int32_t, std::vector<int32_t>>>{
                            {3, {0, 2}}, {1, {1, 3}}}));
  mm.ClearSequences();
  EXPECT_TRUE(mm.Sequences().empty());
}

TEST(MultiMorph, MembersAreOwnedAndIndexesChecked) {
  TMultiMorph mm;
  AddWithSubSeq(mm, 1);
  AddWithSubSeq(mm, 2);
  AddWithSubSeq(mm, 3);
  mm.InitializeSequences();
  // Deleting a member drops every group; later members move down one index, so the former member 2
  // with number 3 is now index 1.
  mm.DelMorphing(1);
  EXPECT_TRUE(mm.Sequences().empty());  // they named the freed member
  ASSERT_EQ(mm.Count(), 2);
  EXPECT_EQ(mm.Morphs(1).SubSeq(), 3);
  // With two members, indexes 2 and -1 lie outside 0..1 and throw EMorphError, as does deleting
  // index 2.
  EXPECT_THROW(mm.GetMorphs(2), EMorphError);
  EXPECT_THROW(mm.GetMorphs(-1), EMorphError);
  EXPECT_THROW(mm.DelMorphing(2), EMorphError);
  mm.Clear();
  EXPECT_EQ(mm.Count(), 0);
  EXPECT_FALSE(mm.Modified());  // adding and removing members does not mark the sequence
}

TEST(MultiMorph, MemberSettingsMarkTheMemberOnly) {
  TMultiMorph mm;
  TMorphing& m = AddWithSubSeq(mm, 0);
  m.SetUnModified();
  // Writing unchanged sub-sequence and offset values leaves the member unmarked; changing the
  // alignment marks it but not the multimorph.
  m.SetSubSeq(0);
  m.SetOffset({0, 0});
  EXPECT_FALSE(m.Modified());
  m.SetHorzAlign(ha_center);
  EXPECT_TRUE(m.Modified());
  EXPECT_FALSE(mm.Modified());
}

TEST(MultiMorph, NewMultiMorphDefaults) {
  TMultiMorph mm;
  EXPECT_EQ(mm.MType(), "Multimorph");
  EXPECT_EQ(mm.FramesPerSecond(), 0);
  EXPECT_EQ(mm.Width(), 0);
  EXPECT_EQ(mm.Height(), 0);
  EXPECT_FALSE(mm.ShowCompressDialog());
  // The video name is the project's base name with ".avi"; without a file name only the extension
  // remains.
  EXPECT_EQ(mm.GetOutFileName(), ".avi");
  mm.SetFileName("/irgendwo/tief/Reise.msq");
  EXPECT_EQ(mm.OutFileName(), "Reise.avi");
  mm.BackGround().SetWidth(1920);
  EXPECT_EQ(mm.Width(), 1920);
}

TEST(MultiMorph, AlignedLeft) {
  struct Case {
    THorzAlign Align;
    int32_t Own, Member, Bg, Expected;
  } cases[] = {
      {ha_none, 250, 800, 1920, 250}, {ha_left, 250, 800, 1920, 0},
      {ha_right, 250, 800, 1920, 1120}, {ha_center, 250, 800, 1920, 560},
      {ha_center, 0, 801, 1920, 559},  // half of 1119, toward zero
      {ha_center, 0, 1921, 1920, 0},   // half of -1, toward zero
      {ha_right, 0, 2000, 1920, -80},   {THorzAlign(7), 33, 800, 1920, 33},
  };
  // Left gives 0, right gives Bg - Member (1920 - 800 = 1120), centre halves that with truncation
  // toward zero (1119 / 2 = 559, -1 / 2 = 0); none and unknown values keep Own.
  for (const Case& c : cases)
    EXPECT_EQ(AlignedLeft(c.Align, c.Own, c.Member, c.Bg), c.Expected)
        << int(c.Align) << " " << c.Member;
}

TEST(MultiMorph, NothingToRenderGivesNoFrame) {
  TMultiMorph mm;
  mm.InitializeSequences();
  EXPECT_FALSE(mm.GetFirstFrame());
  // A member without a project yields zero frames and is listed as unrenderable at index 0; the
  // text numbers members from 1 and shows the name "?".
  AddWithSubSeq(mm, 1);  // no project: cannot be rendered
  mm.InitializeSequences();
  EXPECT_EQ(mm.FrameCount(), 0);
  EXPECT_FALSE(mm.GetFirstFrame());
  EXPECT_FALSE(mm.GetNextFrame());
  const auto list = mm.UnrenderableMembers();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Index, 0);
  EXPECT_EQ(mm.UnrenderableText(),
            "Diese Morphings der Sequenz werden nicht gerendert:\r1. ?: keine lesbare "
            "Morphing-Datei");
}

}  // namespace qv
