// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence file of a multi-morph: member sections, relative member paths, the
// multi-morph's own settings, and files written elsewhere or damaged.
#include <gtest/gtest.h>

#include <filesystem>

#include "Bitmap.h"
#include "Ini.h"
#include "JpegFile.h"
#include "MorphFile.h"
#include "Morph.h"
#include "MultiMorph.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

namespace qv {

using test::CrLfLines;
using test::MakeJpeg;
using test::ReadFile;
using test::WriteFile;

// Each test gets its own temporary folder, and the messages shown while it runs are collected in
// FDialogs, where the tests check them with Shown and Texts.
class SequenceFile : public ::testing::Test {
 protected:
  std::string Path(const std::string& rel) const { return FDir.Path(rel); }

  // A small project file with two pictures beside it and frameCount transition frames.
  void MakeProject(const std::string& rel, int32_t frameCount) {
    const std::string fn = Path(rel);
    // The trailing "/" lets the picture names be appended directly, so every project gets its own
    // a.jpg and b.jpg beside it.
    const std::string folder = std::filesystem::path(fn).parent_path().string() + "/";
    MakeJpeg(folder + "a.jpg", 40, 30);
    MakeJpeg(folder + "b.jpg", 40, 30);
    TMorphing m;
    m.NewProject("", 40, 30);
    m.Source1().SetSourceImageName(folder + "a.jpg");
    m.Source2().SetSourceImageName(folder + "b.jpg");
    // The frame count goes into the project file itself; a sequence section without FrameCount
    // falls back to it, as the Windows test checks for its first member.
    m.SetFramesMorph(frameCount);
    m.SaveToFile(fn);
  }

  TMorphing& AddMember(TMultiMorph& mm, const std::string& rel) {
    // AddMorphing takes the new member and returns the one stored in the sequence, so the load
    // fills the member the sequence holds.
    TMorphing& m = mm.AddMorphing(std::make_unique<TMorphing>());
    m.LoadFromFile(Path(rel));
    return m;
  }

  test::TTempDir FDir;
  TScriptedDialogs FDialogs;
};

TEST_F(SequenceFile, MembersAndSettingsSurviveSavingAndLoading) {
  MakeProject("Seq/a.qvp", 10);
  MakeProject("Seq/Teil/b.qvp", 20);
  MakeProject("Morphs/c.qvp", 30);
  TMultiMorph mm;
  TMorphing& a = AddMember(mm, "Seq/a.qvp");
  a.SetSubSeq(2);
  a.SetHorzAlign(ha_right);
  a.SetOffset({11, 22});
  a.SetSmoothAtStart(false);
  a.SetStillImagesAtEnd(4);
  AddMember(mm, "Seq/Teil/b.qvp").SetFramesMorph(7);
  AddMember(mm, "Morphs/c.qvp").SetStillImagesAtStart(3);
  mm.SetFramesPerSecond(30);
  mm.SetInterlaceType(it_LowerFirst);
  mm.SetBGFormatIndex(3);
  mm.BackGround().SetWidth(1920);
  mm.BackGround().SetHeight(1080);
  mm.BackGround().SetBgType(bg_Pict);
  mm.BackGround().SetBGColor(0x123456);
  MakeJpeg(Path("Seq/Bilder/grund.jpg"), 64, 48);
  mm.BackGround().SetBGPictureName(Path("Seq/Bilder/grund.jpg"));
  mm.SetShowCompressDialog(true);
  // Saving makes the new name the sequence's file name and clears its modified flag.
  mm.SaveToFile(Path("Seq/Neu/reise.msq"));
  EXPECT_EQ(mm.FileName(), Path("Seq/Neu/reise.msq"));
  EXPECT_FALSE(mm.Modified());

  // Member and background paths are stored relative to Seq/Neu/, the folder of the sequence file,
  // so a.qvp one folder up becomes "../a.qvp". BGColor 0x123456 is written in decimal as 1193046,
  // and ha_right, it_LowerFirst and bg_Pict are written as the numbers 2, 2 and 1. Member b keeps
  // FrameCount=7 set on the sequence instead of the 20 in its project, and member c writes the 30
  // from its project.
  EXPECT_EQ(ReadFile(Path("Seq/Neu/reise.msq")),
            CrLfLines({"[$Project]",
                       "Type=ZuntMorphSeq",
                       "FramesPerSecond=30",
                       "Interlace=2",
                       "BGFormatIdx=3",
                       "BGType=1",
                       "BGColor=1193046",
                       "BGPict=../Bilder/grund.jpg",
                       "BGWidth=1920",
                       "BGHeight=1080",
                       "ShowCompressDialog=1",
                       "",
                       "[00]",
                       "Morph=../a.qvp",
                       "FrameCount=10",
                       "StillAtStart=0",
                       "StillAtEnd=4",
                       "HorzAlign=2",
                       "Left=11",
                       "Top=22",
                       "SubSeq=2",
                       "SmoothB=0",
                       "SmoothE=1",
                       "",
                       "[01]",
                       "Morph=../Teil/b.qvp",
                       "FrameCount=7",
                       "StillAtStart=0",
                       "StillAtEnd=0",
                       "HorzAlign=0",
                       "Left=0",
                       "Top=0",
                       "SubSeq=0",
                       "SmoothB=1",
                       "SmoothE=1",
                       "",
                       "[02]",
                       "Morph=../../Morphs/c.qvp",
                       "FrameCount=30",
                       "StillAtStart=3",
                       "StillAtEnd=0",
                       "HorzAlign=0",
                       "Left=0",
                       "Top=0",
                       "SubSeq=0",
                       "SmoothB=1",
                       "SmoothE=1",
                       ""}));

  // Loading expands every stored relative path against the folder of the sequence file, giving
  // back the absolute names, and it shows no message.
  TMultiMorph back;
  back.LoadFromFile(Path("Seq/Neu/reise.msq"));
  EXPECT_TRUE(FDialogs.Shown().empty());
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Morphs(0).FileName(), Path("Seq/a.qvp"));
  EXPECT_EQ(back.Morphs(1).FileName(), Path("Seq/Teil/b.qvp"));
  EXPECT_EQ(back.Morphs(2).FileName(), Path("Morphs/c.qvp"));
  EXPECT_EQ(back.Morphs(0).SubSeq(), 2);
  EXPECT_EQ(back.Morphs(0).HorzAlign(), ha_right);
  EXPECT_EQ(back.Morphs(0).Offset(), (TPoint{11, 22}));
  EXPECT_FALSE(back.Morphs(0).SmoothAtStart());
  EXPECT_EQ(back.Morphs(0).StillImagesAtEnd(), 4);
  EXPECT_EQ(back.Morphs(1).FramesMorph(), 7);
  EXPECT_EQ(back.Morphs(2).StillImagesAtStart(), 3);
  // The member can be painted because its pictures were found through the loaded project.
  EXPECT_TRUE(back.Morphs(2).Paintable());
  EXPECT_EQ(back.FramesPerSecond(), 30);
  EXPECT_EQ(back.InterlaceType(), it_LowerFirst);
  EXPECT_EQ(back.BGFormatIndex(), 3);
  EXPECT_EQ(back.Width(), 1920);
  EXPECT_EQ(back.Height(), 1080);
  EXPECT_EQ(back.BackGround().BgType(), bg_Pict);
  EXPECT_EQ(back.BackGround().BGColor(), 0x123456u);
  EXPECT_EQ(back.BackGround().BGPictureName(), Path("Seq/Bilder/grund.jpg"));
  EXPECT_TRUE(back.ShowCompressDialog());
  EXPECT_FALSE(back.Modified());
  // The default output name takes the sequence file's base name with ".avi".
  EXPECT_EQ(back.GetOutFileName(), "reise.avi");
}

// Because member paths are stored relative to the sequence file, renaming the folder as a whole
// keeps every member reachable.
TEST_F(SequenceFile, AFolderMovedAsAWholeStaysLoadable) {
  MakeProject("Alt/a.qvp", 10);
  MakeProject("Alt/Teil/b.qvp", 10);
  TMultiMorph mm;
  AddMember(mm, "Alt/a.qvp");
  AddMember(mm, "Alt/Teil/b.qvp");
  mm.SaveToFile(Path("Alt/s.msq"));
  TIni ini(Path("Alt/s.msq"));
  // A member in the same folder as the sequence is stored as its bare file name.
  EXPECT_EQ(ini.ReadString("00", "Morph", ""), "a.qvp");
  EXPECT_EQ(ini.ReadString("01", "Morph", ""), "Teil/b.qvp");
  std::filesystem::rename(Path("Alt"), Path("Neu"));

  TMultiMorph back;
  back.LoadFromFile(Path("Neu/s.msq"));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Morphs(1).FileName(), Path("Neu/Teil/b.qvp"));
  EXPECT_TRUE(back.Morphs(1).Paintable());
  EXPECT_TRUE(FDialogs.Shown().empty());
}

TEST_F(SequenceFile, AFileWrittenOnWindowsLoads) {
  MakeProject("Seq/Teil/a.qvp", 12);
  MakeProject("Morphs/b.qvp", 12);
  // Upper-case folders and "\" as the Windows program wrote them; "03" follows a gap; a
  // foreign alignment; no settings of the multi-morph at all.
  WriteFile(Path("Seq/Neu/s.msq"), CrLfLines({"[$Project]", "Type=ZuntMorphSeq", "",
                                              "[00]", "Morph=..\\TEIL\\a.qvp", "HorzAlign=7",
                                              "Left=5", "", "[01]", "Morph=..\\..\\MORPHS\\b.qvp",
                                              "FrameCount=3", "SmoothE=0", "", "[03]",
                                              "Morph=..\\TEIL\\a.qvp", ""}));
  TMultiMorph mm;
  mm.SetFramesPerSecond(50);
  mm.BackGround().SetWidth(640);
  mm.LoadFromFile(Path("Seq/Neu/s.msq"));
  EXPECT_TRUE(FDialogs.Shown().empty());
  // Only two members load: the list stops at the first missing section number, so "[03]" after the
  // gap is not read.
  ASSERT_EQ(mm.Count(), 2);
  EXPECT_EQ(mm.Morphs(0).FileName(), Path("Seq/Teil/a.qvp"));
  EXPECT_EQ(mm.Morphs(1).FileName(), Path("Morphs/b.qvp"));
  // HorzAlign=7 is not a known alignment and loads as ha_none.
  EXPECT_EQ(mm.Morphs(0).HorzAlign(), ha_none);
  // A missing Top reads as 0.
  EXPECT_EQ(mm.Morphs(0).Offset(), (TPoint{5, 0}));
  EXPECT_EQ(mm.Morphs(0).FramesMorph(), 12);  // from its project file
  EXPECT_EQ(mm.Morphs(1).FramesMorph(), 3);
  EXPECT_FALSE(mm.Morphs(1).SmoothAtEnd());
  // SmoothB is missing and reads as true, while SmoothE=0 is read as given.
  EXPECT_TRUE(mm.Morphs(1).SmoothAtStart());
  // The settings of a new multi-morph.
  EXPECT_EQ(mm.FramesPerSecond(), 0);
  EXPECT_EQ(mm.Width(), 0);
  EXPECT_EQ(mm.BackGround().BgType(), bg_Color);
  EXPECT_FALSE(mm.ShowCompressDialog());
  EXPECT_FALSE(mm.Modified());
}

// The second save to the same file must remove sections "03" and "04", which the first save wrote;
// otherwise loading would find five members again.
TEST_F(SequenceFile, AShorterSequenceReplacesTheSectionsOfALongerOne) {
  MakeProject("Seq/a.qvp", 10);
  TMultiMorph mm;
  for (int i = 0; i < 5; ++i) AddMember(mm, "Seq/a.qvp");
  mm.SaveToFile(Path("Seq/s.msq"));
  mm.DelMorphing(4);
  mm.DelMorphing(3);
  mm.SaveToFile(Path("Seq/s.msq"));
  TIni ini(Path("Seq/s.msq"));
  TStringList names;
  ini.ReadSectionNames(names);
  EXPECT_EQ(names.size(), 4u);
  // The file must hold exactly "$Project" and one section for each of the three remaining members.
  for (const char* s : {"$Project", "00", "01", "02"})
    EXPECT_NE(std::find(names.begin(), names.end(), s), names.end()) << s;
  TMultiMorph back;
  back.LoadFromFile(Path("Seq/s.msq"));
  EXPECT_EQ(back.Count(), 3);
}

TEST_F(SequenceFile, OtherFilesAreRefused) {
  MakeProject("Seq/a.qvp", 10);
  TMultiMorph mm;
  AddMember(mm, "Seq/a.qvp");
  mm.SaveToFile(Path("Seq/gut.msq"));
  // The Type value here differs only in letter case, and the file is still refused, so the type is
  // compared case-sensitively.
  WriteFile(Path("Seq/klein.msq"), CrLfLines({"[$Project]", "Type=zuntmorphseq", "", "[00]",
                                              "Morph=a.qvp", ""}));

  // A missing file changes nothing.
  mm.LoadFromFile(Path("Seq/fehlt.msq"));
  EXPECT_EQ(mm.Count(), 1);
  EXPECT_TRUE(FDialogs.Shown().empty());

  for (const char* name : {"Seq/klein.msq", "Seq/a.qvp"}) {
    // Clearing before each file means the check below sees only the message for that file.
    FDialogs.ClearShown();
    // A project file is refused as well as the wrong type; in both cases LoadFromFile returns
    // false and shows one information message naming the file.
    EXPECT_FALSE(mm.LoadFromFile(Path(name)));
    // The open sequence keeps its members: saving it again writes them.
    EXPECT_EQ(mm.Count(), 1) << name;
    EXPECT_EQ(mm.Morphs(0).FileName(), Path("Seq/a.qvp")) << name;
    EXPECT_EQ(mm.FileName(), Path("Seq/gut.msq")) << name;
    EXPECT_EQ(FDialogs.Texts(TScriptedDialogs::TKind::Information),
              (std::vector<std::string>{Path(name) + "\rist keine Morph-Sequenz-Datei"}));
  }
}

TEST_F(SequenceFile, AFileBeyondTheLimitIsCalledTooLargeAndLeavesTheSequence) {
  MakeProject("Seq/a.qvp", 10);
  TMultiMorph mm;
  AddMember(mm, "Seq/a.qvp");
  WriteFile(Path("Seq/gross.msq"), CrLfLines({"[$Project]", "Type=ZuntMorphSeq", ""}));
  // resize_file pads the file to one byte past kMaxProjectFileSize, so the size check alone
  // decides, before any line is read.
  std::filesystem::resize_file(Path("Seq/gross.msq"), kMaxProjectFileSize + 1);
  EXPECT_FALSE(mm.LoadFromFile(Path("Seq/gross.msq")));
  EXPECT_EQ(mm.Count(), 1);
  // The message names the file and states the size limit.
  EXPECT_EQ(FDialogs.Texts(TScriptedDialogs::TKind::Information),
            (std::vector<std::string>{Path("Seq/gross.msq") +
                                      "\rist zu groß für eine Morph-Sequenz-Datei (höchstens 8 MB)"}));
}

TEST_F(SequenceFile, AnUndecodableBackgroundPictureIsReportedAndTheMembersLoad) {
  MakeProject("Seq/a.qvp", 10);
  // The content starts with the PNG signature bytes but cannot be decoded as a picture.
  WriteFile(Path("Seq/kaputt.png"), "\x89PNG kein Bild");
  WriteFile(Path("Seq/s.msq"), CrLfLines({"[$Project]", "Type=ZuntMorphSeq", "BGType=1",
                                          "BGPict=kaputt.png", "BGWidth=64", "BGHeight=48", "",
                                          "[00]", "Morph=a.qvp", ""}));
  TMultiMorph mm;
  // A bad background picture does not fail the load: the member, the width and the absolute
  // picture name are still taken from the file.
  ASSERT_TRUE(mm.LoadFromFile(Path("Seq/s.msq")));
  EXPECT_EQ(mm.Count(), 1);
  EXPECT_EQ(mm.Width(), 64);
  EXPECT_EQ(mm.BackGround().BGPictureName(), Path("Seq/kaputt.png"));
  // Reporting the picture does not mark the sequence as modified.
  EXPECT_FALSE(mm.Modified());
  const auto texts = FDialogs.Texts(TScriptedDialogs::TKind::Information);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(Path("Seq/kaputt.png")), std::string::npos);
  // The single message names the picture and ends by saying the background stays black.
  EXPECT_TRUE(texts[0].ends_with("\rDer Hintergrund bleibt schwarz."));
}

// A member whose project file is missing stays in the list and cannot be painted.
TEST_F(SequenceFile, AMemberWhoseProjectIsMissingIsKept) {
  MakeProject("Seq/a.qvp", 10);
  WriteFile(Path("Seq/s.msq"), CrLfLines({"[$Project]", "Type=ZuntMorphSeq", "", "[00]",
                                          "Morph=weg.qvp", "SubSeq=4", "", "[01]",
                                          "Morph=a.qvp", ""}));
  TMultiMorph mm;
  mm.LoadFromFile(Path("Seq/s.msq"));
  EXPECT_EQ(FDialogs.Texts(TScriptedDialogs::TKind::Information),
            (std::vector<std::string>{Path("Seq/weg.qvp") + "\rist keine Morphing-Datei"}));
  ASSERT_EQ(mm.Count(), 2);
  EXPECT_FALSE(mm.Morphs(0).Paintable());
  // Its sequence settings, such as SubSeq, are still read, and its name comes from the stored file
  // name without its extension.
  EXPECT_EQ(mm.Morphs(0).SubSeq(), 4);
  EXPECT_EQ(mm.Morphs(0).Name(), "weg");

  // Saved again, the member and those after it stay in the file.
  mm.SaveToFile(Path("Seq/s.msq"));
  TIni ini(Path("Seq/s.msq"));
  EXPECT_EQ(ini.ReadString("00", "Morph", ""), "weg.qvp");
  EXPECT_EQ(ini.ReadString("01", "Morph", ""), "a.qvp");
}

TEST_F(SequenceFile, AMemberWithoutProjectDoesNotEndTheList) {
  MakeProject("Seq/a.qvp", 10);
  MakeProject("Seq/b/b.qvp", 10);
  TMultiMorph mm;
  AddMember(mm, "Seq/a.qvp");
  // A member added without a project file has no file name to store.
  mm.AddMorphing(std::make_unique<TMorphing>());  // added on the page, no file chosen yet
  AddMember(mm, "Seq/b/b.qvp");
  mm.SaveToFile(Path("Seq/s.msq"));
  TMultiMorph back;
  back.LoadFromFile(Path("Seq/s.msq"));
  // After reloading, the member without a file is gone and the one after it still loads as the
  // second member, so the empty member does not end the list.
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Morphs(1).FileName(), Path("Seq/b/b.qvp"));
}

}  // namespace qv
