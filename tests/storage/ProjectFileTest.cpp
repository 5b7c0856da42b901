// SPDX-License-Identifier: GPL-3.0-or-later
// The project file of a morphing: writing, reading, stored picture names and odd content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Bitmap.h"
#include "Ini.h"
#include "JpegFile.h"
#include "Morph.h"
#include "MorphFile.h"
#include "Picture.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "TextEncoding.h"

namespace qv {

using test::CrLfLines;
using test::MakeJpeg;
using test::ReadFile;
using test::WriteFile;

namespace {

// The four corner points of a 640 x 480 picture, used in both sources.
const TAngleArray kCorners{{0, 0}, {639, 0}, {639, 479}, {0, 479}};

// The 42 lines of the new 640 x 480 project with five points and two triangles.
std::vector<std::string> ExampleLines(const std::string& secondName) {
  // Index 12 is withBG, 13 is BGType, 29 is Src1's FN and 36 is Src2's FN, and tests replace these
  // by index. Coordinates are four hex digits each, so 027F,01DF is 639,479 and 0140,00F0 is the
  // inner point 320,240. Triangle entries are hex point indices, where 4 is the inner point. The
  // sections appear in sorted order.
  return {"[Opt]",
          "Mode=2",
          "Zoom=1000",
          "Interlace=0",
          "BGFormatIdx=0",
          "FramesPerSecond=25",
          "FrameCount=100",
          "StillAtStart=1",
          "StillAtEnd=1",
          "ShowCompressDialog=1",
          "SmoothB=1",
          "SmoothE=1",
          "withBG=0",
          "BGType=0",
          "BGColor=0",
          "BGWidth=640",
          "BGHeight=480",
          "",
          "[Project]",
          "Type=ZuntMorphing",
          "Version=1.0.0.0",
          "TargetW=640",
          "TargetH=480",
          "GridColor=56797",
          "",
          "[Src1]",
          "ROX=0",
          "ROY=0",
          "RWidth=800",
          "FN=anna.jpg",
          "Points=0000,0000;027F,0000;027F,01DF;0000,01DF;0140,00F0;",
          "",
          "[Src2]",
          "ROX=12",
          "ROY=0",
          "RWidth=760",
          "FN=" + secondName,
          "Points=0000,0000;027F,0000;027F,01DF;0000,01DF;0152,00E6;",
          "",
          "[Triangles]",
          "A=0000,0001,0004;0001,0002,0004;",
          ""};
}

}  // namespace

class ProjectFile : public ::testing::Test {
 protected:
  // Both sources get 800 x 600 pictures, one of them in a subfolder, so that their names can be
  // stored relative to the project.
  ProjectFile() {
    MakeJpeg(Path("Proj/anna.jpg"), 800, 600);
    MakeJpeg(Path("Proj/BILDER/bert.jpg"), 800, 600);
  }
  std::string Path(const std::string& rel) const { return FDir.Path(rel); }

  // The example project, built through the document's operations.
  void BuildExample(TMorphing& m) {
    // There is no file name yet: the project gets its name from SaveToFile.
    m.NewProject("", 640, 480);
    m.SetStillImagesAtStart(1);
    m.SetStillImagesAtEnd(1);
    m.BackGround().SetWidth(640);
    m.BackGround().SetHeight(480);
    m.Source1().SetSourceImageName(Path("Proj/anna.jpg"));
    m.Source2().SetSourceImageName(Path("Proj/BILDER/bert.jpg"));
    // Only source 2 gets its own width and origin, and source 1 keeps the picture width, 800.
    m.setRectWidth(m.Source2(), 760);
    m.setRectOrigin(m.Source2(), {12, 0});
    m.SetMorphMode(mm_Net);
    for (const TPoint& p : kCorners) {
      m.Source1().AddPoint(p);
      m.Source2().AddPoint(p);
    }
    // Each source gets a fifth point inside, and both triangles use it as point 4.
    m.Source1().AddPoint({320, 240});
    m.Source2().AddPoint({338, 230});
    m.AppendTriangle({0, 1, 4});
    m.AppendTriangle({1, 2, 4});
  }

  test::TTempDir FDir;
  // Records each dialog shown, so that tests can check the texts or that none was shown.
  TScriptedDialogs FDialogs;
};

TEST_F(ProjectFile, TheExampleIsWrittenByteForByte) {
  TMorphing m;
  BuildExample(m);
  ASSERT_EQ(m.Source1().RectWidth(), 800);
  // The picture names are stored relative to Proj with /, and source 1's width is the picture's
  // 800.
  m.SaveToFile(Path("Proj/example.qvp"));
  EXPECT_EQ(ReadFile(Path("Proj/example.qvp")), CrLfLines(ExampleLines("BILDER/bert.jpg")));
  EXPECT_EQ(m.FileName(), Path("Proj/example.qvp"));
  // Saving sets the file name and clears Modified.
  EXPECT_FALSE(m.Modified());
  EXPECT_TRUE(FDialogs.Shown().empty());
}

TEST_F(ProjectFile, TheExampleLoadsAsWrittenOnWindows) {
  // The file as written on Windows, with backslashes in the second name.
  WriteFile(Path("Proj/example.qvp"), CrLfLines(ExampleLines("BILDER\\bert.jpg")));
  TMorphing m;
  m.LoadFromFile(Path("Proj/example.qvp"));
  EXPECT_TRUE(FDialogs.Shown().empty());
  EXPECT_EQ(m.FileName(), Path("Proj/example.qvp"));
  EXPECT_EQ(m.Width(), 640);
  EXPECT_EQ(m.Height(), 480);
  EXPECT_EQ(m.MorphMode(), mm_Net);
  EXPECT_EQ(m.CurrentZoom(), 1000);
  EXPECT_EQ(m.FramesPerSecond(), 25);
  EXPECT_EQ(m.FramesMorph(), 100);
  EXPECT_EQ(m.StillImagesAtStart(), 1);
  EXPECT_TRUE(m.ShowCompressDialog());
  EXPECT_TRUE(m.SmoothAtStart() && m.SmoothAtEnd());
  EXPECT_FALSE(m.withBG());
  EXPECT_EQ(m.GridColor(), 56797u);
  EXPECT_EQ(m.Version(), (TVersionNr{1, 0, 0, 0}));
  EXPECT_EQ(m.BackGround().Width(), 640);
  EXPECT_EQ(m.Source1().SourceImageName(), Path("Proj/anna.jpg"));
  // The backslash name resolves to the picture under Proj/BILDER.
  EXPECT_EQ(m.Source2().SourceImageName(), Path("Proj/BILDER/bert.jpg"));
  EXPECT_EQ(m.Source1().RectWidth(), 800);
  EXPECT_EQ(m.Source2().RectWidth(), 760);
  EXPECT_EQ(m.Source2().RectOrigin(), (TPoint{12, 0}));
  TAngleArray second = kCorners;
  second.push_back({338, 230});
  EXPECT_EQ(m.Source2().Angles(), second);
  EXPECT_EQ(m.Source1().Angles().back(), (TPoint{320, 240}));
  EXPECT_EQ(m.Triangles(), (std::vector<TTrianglePerIndex>{{0, 1, 4}, {1, 2, 4}}));
  EXPECT_TRUE(m.Paintable());
  // Loading leaves the document unmodified.
  EXPECT_FALSE(m.Modified());

  // Saving it again changes only what differs: the name now uses "/".
  m.SaveToFile(Path("Proj/example.qvp"));
  EXPECT_EQ(ReadFile(Path("Proj/example.qvp")), CrLfLines(ExampleLines("BILDER/bert.jpg")));
}

TEST_F(ProjectFile, PictureNamesAreRelativeToTheProjectFolder) {
  MakeJpeg(Path("Other/Tree/carl.jpg"), 64, 48);
  struct Case {
    std::string Project, First, Second;
  } cases[] = {
      {"Proj/p.qvp", "anna.jpg", "BILDER/bert.jpg"},
      {"Proj/Neu/p.qvp", "../anna.jpg", "../BILDER/bert.jpg"},
      {"Other/Tree/Deep/p.qvp", "../../../Proj/anna.jpg", "../../../Proj/BILDER/bert.jpg"},
  };
  // In each case the names are stored relative to the project's folder, with ../ for each level
  // up, and loading turns them back into full paths.
  for (const Case& c : cases) {
    TMorphing m;
    BuildExample(m);
    m.SaveToFile(Path(c.Project));
    TIni ini(Path(c.Project));
    EXPECT_EQ(ini.ReadString("Src1", "FN", ""), c.First) << c.Project;
    EXPECT_EQ(ini.ReadString("Src2", "FN", ""), c.Second) << c.Project;
    TMorphing back;
    back.LoadFromFile(Path(c.Project));
    EXPECT_EQ(back.Source2().SourceImageName(), Path("Proj/BILDER/bert.jpg")) << c.Project;
  }
  EXPECT_TRUE(FDialogs.Shown().empty());
}

TEST_F(ProjectFile, NamesAreRelatedAsAbsoluteNormalPaths) {
  // Proj becomes the working folder, so that the names below are relative to it.
  const test::TScopedWorkingFolder inside(Path("Proj"));
  // Each spelling names the same file, Proj/p.qvp, because ./ and BILDER/.. are normalised before
  // the names are related.
  for (const char* project : {"./p.qvp", "BILDER/../p.qvp", "p.qvp"}) {
    TMorphing m;
    BuildExample(m);
    // The doubled / and the ./ are normalised as well, so the name is stored as BILDER/bert.jpg.
    m.Source2().SetSourceImageName("./BILDER//bert.jpg");
    m.SaveToFile(project);
    TIni ini(Path("Proj/p.qvp"));
    EXPECT_EQ(ini.ReadString("Src1", "FN", ""), "anna.jpg") << project;
    EXPECT_EQ(ini.ReadString("Src2", "FN", ""), "BILDER/bert.jpg") << project;
    TMorphing back;
    back.LoadFromFile(project);
    EXPECT_EQ(back.Source2().SourceImageName(), Path("Proj/BILDER/bert.jpg")) << project;
  }
  EXPECT_TRUE(FDialogs.Shown().empty());
}

// A ":" inside a name is no drive, and bytes that are no UTF-8 stay as they are: both names
// are stored relative and found again after the folder moved.
TEST_F(ProjectFile, UnusualPictureNamesSurviveSavingAndMovingTheFolder) {
  const std::string colon = "Foto 12:30.jpg", latin1 = "M\xE4rz.jpg";
  MakeJpeg(Path("Proj/" + colon), 64, 48);
  MakeJpeg(Path("Proj/" + latin1), 64, 48);
  TMorphing m;
  BuildExample(m);
  m.Source1().SetSourceImageName(Path("Proj/" + colon));
  m.Source2().SetSourceImageName(Path("Proj/" + latin1));
  m.SaveToFile(Path("Proj/p.qvp"));
  const std::string text = ReadFile(Path("Proj/p.qvp"));
  EXPECT_NE(text.find("\r\nFN=Foto 12:30.jpg\r\n"), std::string::npos);
  EXPECT_TRUE(IsValidUtf8(text)) << "read back strictly as UTF-8";

  // Moving the folder changes every full path, so only the relative names can find the pictures
  // again.
  std::filesystem::rename(Path("Proj"), Path("Moved"));
  TMorphing back;
  back.LoadFromFile(Path("Moved/p.qvp"));
  EXPECT_EQ(back.Source1().SourceImageName(), Path("Moved/" + colon));
  EXPECT_EQ(back.Source2().SourceImageName(), Path("Moved/" + latin1));
  // Loaded shows that both pictures were read from the moved folder.
  EXPECT_TRUE(back.Source1().Loaded() && back.Source2().Loaded());
  EXPECT_TRUE(FDialogs.Shown().empty());
}

TEST_F(ProjectFile, StoredNamesAreFoundWhateverTheirLetterCase) {
  // From Proj/Neu, these two names differ from the files on disk only in separators and letter
  // case.
  std::vector<std::string> lines = ExampleLines("..\\bilder\\BERT.JPG");
  lines[29] = "FN=../ANNA.jpg";
  WriteFile(Path("Proj/Neu/p.qvp"), CrLfLines(lines));
  TMorphing m;
  m.LoadFromFile(Path("Proj/Neu/p.qvp"));
  // The names resolve to the files as they are spelled on disk.
  EXPECT_EQ(m.Source1().SourceImageName(), Path("Proj/anna.jpg"));
  EXPECT_EQ(m.Source2().SourceImageName(), Path("Proj/BILDER/bert.jpg"));
  EXPECT_TRUE(FDialogs.Shown().empty());

  // A name found nowhere is kept as resolved (the source shows its placeholder) and written
  // back as it was.
  lines[29] = "FN=weg/fort.jpg";
  WriteFile(Path("Proj/p.qvp"), CrLfLines(lines));
  m.LoadFromFile(Path("Proj/p.qvp"));
  EXPECT_EQ(m.Source1().SourceImageName(), Path("Proj/weg/fort.jpg"));
  m.SaveToFile(Path("Proj/p.qvp"));
  EXPECT_EQ(TIni(Path("Proj/p.qvp")).ReadString("Src1", "FN", ""), "weg/fort.jpg");
}

TEST_F(ProjectFile, OneSmoothSwitchOfEarlierFilesServesBothEnds) {
  struct Case {
    std::vector<std::string> Opt;
    bool Start, End;
  } cases[] = {{{"Smooth=0"}, false, false},
               {{"Smooth=0", "SmoothE=1"}, false, true},
               {{"SmoothB=0"}, false, true},
               {{}, true, true}};
  // Smooth sets both ends unless SmoothB or SmoothE is given, and with none of these keys both
  // ends are on.
  for (const Case& c : cases) {
    // Each minimal file carries the Project Type line that a project needs.
    std::vector<std::string> lines{"[Project]", "Type=ZuntMorphing", "[Opt]"};
    lines.insert(lines.end(), c.Opt.begin(), c.Opt.end());
    WriteFile(Path("Proj/old.qvp"), CrLfLines(lines));
    TMorphing m;
    m.LoadFromFile(Path("Proj/old.qvp"));
    EXPECT_EQ(m.SmoothAtStart(), c.Start) << c.Opt.size();
    EXPECT_EQ(m.SmoothAtEnd(), c.End) << c.Opt.size();
  }
  // "Smooth" stays in a file that is saved over.
  WriteFile(Path("Proj/old.qvp"),
            CrLfLines({"[Opt]", "Smooth=0", "Later=kept", "[Project]", "Type=ZuntMorphing"}));
  TMorphing m;
  m.LoadFromFile(Path("Proj/old.qvp"));
  // Saving over the file keeps the keys the loader does not use and adds SmoothB from the loaded
  // state.
  m.SaveToFile(Path("Proj/old.qvp"));
  TIni ini(Path("Proj/old.qvp"));
  EXPECT_EQ(ini.ReadString("Opt", "Smooth", ""), "0");
  EXPECT_EQ(ini.ReadString("Opt", "Later", ""), "kept");
  EXPECT_EQ(ini.ReadString("Opt", "SmoothB", ""), "0");
}

TEST_F(ProjectFile, OddValuesFallBackAsTheLoaderSays) {
  WriteFile(
      Path("Proj/odd.qvp"),
      CrLfLines({"[Project]", "Type=ZuntMorphing", "TargetW=100", "TargetH=80", "Version=2012",
                 "[Opt]", "Interlace=5", "BGType=7", "Mode=9", "FrameCount=12abc", "[Src1]",
                 "FN=anna.jpg", "Points=000A,0014;000a,0001;0005;0001,0002,0003;001E", "[Src2]",
                 "FN=BILDER/bert.jpg", "Points=0001,0001;0002,0002;0003,0003;", "[Triangles]",
                 "A=0000,0001,0000;0000,0001;0001,0001,0001,0001;0000,0001,0000;0000,0001,0002;"
                 "0000,0001"}));
  TMorphing m;
  // A non-default value is set beforehand, so the fallback can be told apart from what was there.
  m.SetInterlaceType(it_upperFirst);
  m.LoadFromFile(Path("Proj/odd.qvp"));
  EXPECT_EQ(m.InterlaceType(), it_none);  // 5 is no field order: a new morphing's
  // BGType 7 falls back to bg_Color, Mode 9 to mm_ImgSel, and FrameCount 12abc reads as 0, like
  // any malformed integer.
  EXPECT_EQ(m.BackGround().BgType(), bg_Color);
  EXPECT_EQ(m.MorphMode(), mm_ImgSel);
  EXPECT_EQ(m.FramesMorph(), 0);
  // The single number 2012 yields the version 2,12,0,0.
  EXPECT_EQ(m.Version(), (TVersionNr{2, 12, 0, 0}));
  // Without BGWidth, the background takes the target width, 100.
  EXPECT_EQ(m.BackGround().Width(), 100);
  // Entries of other than two numbers and the unterminated last one are left out; a
  // lower-case digit reads wrongly; the longer list is cut to the shorter.
  EXPECT_EQ(m.Source1().Angles(), (TAngleArray{{10, 20}, {-1, 1}}));
  // Src1 ends with two points, so Src2's third point goes.
  EXPECT_EQ(m.Source2().Angles(), (TAngleArray{{1, 1}, {2, 2}}));
  // Triangles of two or four numbers are skipped, those naming point 2 dropped, duplicates kept.
  EXPECT_EQ(m.Triangles(), (std::vector<TTrianglePerIndex>{{0, 1, 0}, {0, 1, 0}}));
  // None of these corrections marks the project modified.
  EXPECT_FALSE(m.Modified());
  // What evening out the lists cost is said, so that it is not saved away unknowingly.
  const auto texts = FDialogs.Texts(TScriptedDialogs::TKind::Information);
  // The message names the counts 2 and 3 before evening out, and the one triangle dropped for
  // naming point 2, with the parts joined by CR.
  const std::string lost = Path("Proj/odd.qvp") +
                           "\rhat im Anfangsbild 2 und im Endbild 3 Punkte; der überzählige Punkt "
                           "wurde weggelassen.\r1 Dreieck nennt Punkte, die es nicht gibt, und "
                           "wurde weggelassen.";
  EXPECT_NE(std::find(texts.begin(), texts.end(), lost), texts.end());
  // Equal counts and no dropped triangle give an empty text.
  EXPECT_EQ(UnevenListsText(4, 4, 0), "");
  EXPECT_EQ(UnevenListsText(7, 4, 0), "hat im Anfangsbild 7 und im Endbild 4 Punkte; die 3 "
                                      "überzähligen Punkte wurden weggelassen.");
  EXPECT_EQ(UnevenListsText(4, 4, 3), "3 Dreiecke nennen Punkte, die es nicht gibt, und wurden "
                                      "weggelassen.");
}

TEST_F(ProjectFile, OtherFilesAreRefused) {
  // Type is compared with its letter case, so zuntmorphing is refused.
  WriteFile(Path("Proj/wrong.qvp"), CrLfLines({"[Project]", "Type=zuntmorphing", "TargetW=50"}));
  WriteFile(Path("Proj/huge.qvp"), "[Project]\r\nType=ZuntMorphing\r\n");
  // Extending the file one byte beyond kMaxProjectFileSize makes it too large, and the added bytes
  // are zeros.
  std::filesystem::resize_file(Path("Proj/huge.qvp"), kMaxProjectFileSize + 1);
  TMorphing m;
  BuildExample(m);
  m.SaveToFile(Path("Proj/good.qvp"));
  m.Source1().AddPoint({7, 7});
  m.Source2().AddPoint({8, 8});
  // The added points and the Modified flag form an unsaved state that a refused load must keep.
  m.SetModified(true);
  const TAngleArray points1 = m.Source1().Angles(), points2 = m.Source2().Angles();
  // A wrong type, a missing file, an oversized file and a picture are each refused with a false
  // result and exactly one message.
  for (const char* name : {"wrong.qvp", "missing.qvp", "huge.qvp", "anna.jpg"}) {
    FDialogs.ClearShown();
    EXPECT_FALSE(m.LoadFromFile(Path("Proj/") + name));
    const std::string expected = std::string(name) == "huge.qvp"
                                     ? Path("Proj/huge.qvp") +
                                           "\rist zu groß für eine Morphing-Datei (höchstens 8 MB)"
                                     : Path("Proj/") + name + "\rist keine Morphing-Datei";
    EXPECT_EQ(FDialogs.Texts(TScriptedDialogs::TKind::Information),
              std::vector<std::string>{expected});
    // The open document is exactly as it was, its unsaved change included.
    EXPECT_EQ(m.FileName(), Path("Proj/good.qvp"));
    EXPECT_EQ(m.Source1().Angles(), points1);
    EXPECT_EQ(m.Source2().Angles(), points2);
    // Name, points, triangles, loaded pictures and Modified are all as they were before the
    // refused load.
    EXPECT_EQ(m.TriangleCount(), 2);
    EXPECT_EQ(m.Source1().SourceImageName(), Path("Proj/anna.jpg"));
    EXPECT_TRUE(m.Source1().Loaded());
    EXPECT_TRUE(m.Modified());
  }
  // A member's place in a sequence is no part of the project: it stays.
  m.SetSubSeq(3);
  m.SetOffset({5, 6});
  m.SetHorzAlign(ha_right);
  EXPECT_TRUE(m.LoadFromFile(Path("Proj/good.qvp")));
  // The added points are gone and the project is unmodified again, while the sequence settings
  // made just before remain.
  EXPECT_EQ(m.AngleCount(), 5);
  EXPECT_FALSE(m.Modified());
  EXPECT_EQ(m.SubSeq(), 3);
  EXPECT_EQ(m.Offset(), (TPoint{5, 6}));
  EXPECT_EQ(m.HorzAlign(), ha_right);
}

// A background picture that cannot be decoded is reported; the rest of the project loads, the
// background stays black and its name stays in the project.
TEST_F(ProjectFile, AnUndecodableBackgroundPictureDoesNotStopTheLoad) {
  // The undecodable cases are a text file named .jpg, a 64-byte .emf of repeated bytes, and a JPEG
  // cut to its first third.
  WriteFile(Path("Proj/text.jpg"), "kein Bild");
  WriteFile(Path("Proj/bild.emf"), std::string(64, '\1'));
  const std::string jpeg = ReadFile(Path("Proj/anna.jpg"));
  WriteFile(Path("Proj/cut.jpg"), jpeg.substr(0, jpeg.size() / 3));
  struct Case {
    const char* picture;
    const char* type;  // BGType: 0 colour, 1 picture
  } cases[] = {{"cut.jpg", "1"}, {"text.jpg", "0"}, {"bild.emf", "1"}};
  for (const Case& c : cases) {
    std::vector<std::string> lines = ExampleLines("BILDER/bert.jpg");
    lines[12] = "withBG=0";
    lines[13] = std::string("BGType=") + c.type;
    // BGPict is inserted after BGType, which shifts the later lines by one.
    lines.insert(lines.begin() + 14, std::string("BGPict=") + c.picture);
    WriteFile(Path("Proj/bg.qvp"), CrLfLines(lines));
    FDialogs.ClearShown();
    TMorphing m;
    ASSERT_TRUE(m.LoadFromFile(Path("Proj/bg.qvp"))) << c.picture;
    EXPECT_EQ(m.FileName(), Path("Proj/bg.qvp"));
    EXPECT_EQ(m.AngleCount(), 5) << c.picture;
    EXPECT_EQ(m.TriangleCount(), 2) << c.picture;
    EXPECT_EQ(m.BackGround().BGPictureName(), Path(std::string("Proj/") + c.picture));
    ASSERT_NE(m.BackGround().BgPicture(), nullptr);
    // The background picture object exists but holds no image.
    EXPECT_TRUE(m.BackGround().BgPicture()->Empty());
    const auto texts = FDialogs.Texts(TScriptedDialogs::TKind::Information);
    ASSERT_EQ(texts.size(), 1u) << c.picture;
    EXPECT_NE(texts[0].find(Path(std::string("Proj/") + c.picture)), std::string::npos);
    // The message ends with the black-background sentence only where BGType selects a picture.
    EXPECT_EQ(texts[0].ends_with("Der Hintergrund bleibt schwarz."), *c.type == '1');
    EXPECT_FALSE(m.Modified());
    // Saved again, the project is what it was.
    m.SaveToFile(Path("Proj/bg2.qvp"));
    // The picture name is written back relative, as it was read.
    EXPECT_EQ(TIni(Path("Proj/bg2.qvp")).ReadString("Opt", "BGPict", ""), c.picture);
  }
}

TEST_F(ProjectFile, AnsiBytesAreRecoveredWithAMessage) {
  MakeJpeg(Path("Proj/März.jpg"), 80, 60);
  std::vector<std::string> lines = ExampleLines("BILDER/bert.jpg");
  // Src1's name contains the single byte E4. Index 29 is the file's 30th line, which the message
  // names.
  lines[29] = "FN=M\xE4rz.jpg";
  WriteFile(Path("Proj/ansi.qvp"), CrLfLines(lines));
  TMorphing m;
  m.LoadFromFile(Path("Proj/ansi.qvp"));
  // The name is recovered as Windows-1252 and finds the picture whose name is in UTF-8.
  EXPECT_EQ(m.Source1().SourceImageName(), Path("Proj/März.jpg"));
  EXPECT_EQ(
      FDialogs.Texts(TScriptedDialogs::TKind::Information),
      std::vector<std::string>{"Die Datei \r" + Path("Proj/ansi.qvp") +
                               "\r enthält in Zeile 30 ein nicht interpretierbares Zeichen."});
  // The rest of the project loads as usual.
  EXPECT_EQ(m.AngleCount(), 5);
}

TEST_F(ProjectFile, NegativeCoordinatesAreStoredAsFifty) {
  TMorphing m;
  BuildExample(m);
  m.Source1().AddPoint({-3, 7});
  m.Source2().AddPoint({65536, -1});
  // A negative coordinate is stored as 0032, hex for 50, and 65536 needs five hex digits, 10000.
  m.SaveToFile(Path("Proj/neg.qvp"));
  TIni ini(Path("Proj/neg.qvp"));
  EXPECT_TRUE(ini.ReadString("Src1", "Points", "").ends_with(";0032,0007;"));
  EXPECT_TRUE(ini.ReadString("Src2", "Points", "").ends_with(";10000,0032;"));
  // Saving also changes the point in memory to 50.
  EXPECT_EQ(m.Source1().Angles().back(), (TPoint{50, 7}));
}

TEST_F(ProjectFile, ListsAreBounded) {
  bool cut = false;
  std::string points;
  for (size_t i = 0; i < kMaxProjectPoints; ++i) points += "0001,0002;";
  // Exactly kMaxProjectPoints entries load without the cut flag.
  EXPECT_EQ(ScanPointList(points, &cut).size(), kMaxProjectPoints);
  EXPECT_FALSE(cut);  // exactly the limit: nothing left out
  // One more entry is left out and sets the flag.
  EXPECT_EQ(ScanPointList(points + "0003,0004;", &cut).size(), kMaxProjectPoints);
  EXPECT_TRUE(cut);
  EXPECT_EQ(ScanPointList(points + "0003", &cut).size(), kMaxProjectPoints);
  EXPECT_FALSE(cut);  // an unterminated rest is no entry
  std::string triangles;
  for (size_t i = 0; i < kMaxProjectTriangles + 5; ++i) triangles += "0000,0001,0002;";
  // Five triangles beyond the limit are cut to kMaxProjectTriangles, and the flag is set.
  EXPECT_EQ(ScanTriangleList(triangles, &cut).size(), kMaxProjectTriangles);
  EXPECT_TRUE(cut);
  // Only the first kMaxProjectLineLength characters are read: the entry across the limit is
  // incomplete there.
  std::string longLine(kMaxProjectLineLength - 6, ',');
  // The commas and the ; form an entry without two numbers. The following entry starts four
  // characters before the limit and runs past it, so it is incomplete there and the flag is set.
  EXPECT_EQ(ScanPointList(longLine + ";0001,0002;", &cut).size(), 0u);
  EXPECT_TRUE(cut);
  // The blanks and one entry make exactly kMaxProjectLineLength characters, so the entry is
  // complete and nothing is cut.
  EXPECT_EQ(ScanPointList(std::string(kMaxProjectLineLength - 10, ' ') + "0001,0002;", &cut).size(),
            1u);
  EXPECT_FALSE(cut);
}

// A project with more points than the limit loads the first ones and says so.
TEST_F(ProjectFile, CutListsAreReported) {
  std::string points;
  for (size_t i = 0; i < kMaxProjectPoints + 3; ++i) points += "0001,0002;";
  const std::string fn = Path("Proj/viele.qvp");
  WriteFile(fn, CrLfLines({"[Project]", "Type=ZuntMorphing", "TargetW=64", "TargetH=48", "[Src1]",
                           "Points=" + points, "[Src2]", "Points=" + points}));
  TMorphing m;
  m.LoadFromFile(fn);
  // The three points beyond the limit are dropped in both sources.
  EXPECT_EQ(size_t(m.AngleCount()), kMaxProjectPoints);
  const auto texts = FDialogs.Texts(TScriptedDialogs::TKind::Information);
  EXPECT_NE(std::find(texts.begin(), texts.end(), ListsCutText(fn)), texts.end());
  EXPECT_EQ(ListsCutText("a.qvp"),
            "a.qvp\renthält mehr Punkte oder Dreiecke, als geladen werden können (höchstens "
            "65536 Punkte und 131072 Dreiecke).\rDie übrigen wurden weggelassen.");
  FDialogs.ClearShown();
  m.SaveToFile(Path("Proj/wenige.qvp"));
  // The saved project holds only the loaded points, so reloading it reports no cut.
  m.LoadFromFile(Path("Proj/wenige.qvp"));
  const auto again = FDialogs.Texts(TScriptedDialogs::TKind::Information);
  EXPECT_EQ(std::find(again.begin(), again.end(), ListsCutText(Path("Proj/wenige.qvp"))),
            again.end());
}

TEST_F(ProjectFile, SaveIfModifiedAsksAndSaves) {
  TMorphing m;
  // An unmodified project needs no question and counts as done.
  EXPECT_TRUE(m.SaveIfModified());  // not modified: no question
  EXPECT_TRUE(FDialogs.Shown().empty());
  BuildExample(m);
  ASSERT_TRUE(m.Modified());
  // The answer is queued before the call that asks for it.
  FDialogs.QueueSave(TSaveAnswer::Yes);
  // Yes without a file name returns false: nothing is saved, and the caller has to ask for a name.
  EXPECT_FALSE(m.SaveIfModified());  // no name yet: the caller asks for one
  EXPECT_EQ(FDialogs.Texts(TScriptedDialogs::TKind::SaveQuestion),
            std::vector<std::string>{"Das aktuelle Morphing wurde geändert,\rist aber noch nicht "
                                     "gespeichert.\r\rSoll es jetzt gespeichert werden?"});
  FDialogs.QueueSave(TSaveAnswer::Cancel);
  // Cancel returns false.
  EXPECT_FALSE(m.SaveIfModified());
  FDialogs.QueueSave(TSaveAnswer::No);
  // No returns true but leaves the project modified.
  EXPECT_TRUE(m.SaveIfModified());
  EXPECT_TRUE(m.Modified());
  m.SetFileName(Path("Proj/named.qvp"));
  FDialogs.QueueSave(TSaveAnswer::Yes);
  // With a name, Yes saves the file and clears Modified.
  EXPECT_TRUE(m.SaveIfModified());
  EXPECT_FALSE(m.Modified());
  EXPECT_TRUE(std::filesystem::exists(Path("Proj/named.qvp")));
}

}  // namespace qv
