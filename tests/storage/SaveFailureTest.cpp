// SPDX-License-Identifier: GPL-3.0-or-later
// Saving that fails at each step of writing the file (open, write, fsync, rename, a full disk):
// the old file stays byte for byte, no temporary file is left, the document keeps its file
// name, its content and its modified flag, and the message names the file and the reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "Bitmap.h"
#include "Canvas.h"
#include "Morph.h"
#include "MorphError.h"
#include "MultiMorph.h"
#include "PictureFile.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "UserSettings.h"
#include "WriteFaults.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct TFault {
  const char* Name;
  std::function<void()> Arm;
  std::string Reason;  // the German reason the message ends with
};

// The reason of an error without a German text of its own: the system's, with the number.
std::string SystemReason(int err) {
  return std::string(std::strerror(err)) + " (" + std::to_string(err) + ")";
}

const std::vector<TFault>& Faults() {
  static const std::vector<TFault> faults = {
      {"open", [] { InjectWriteFailure(TWriteStep::Open, 1, EACCES); },
       "Keine Berechtigung zum Schreiben."},
      {"write", [] { InjectWriteFailure(TWriteStep::Write, 1, EIO); }, SystemReason(EIO)},
      {"fsync", [] { InjectWriteFailure(TWriteStep::Sync, 1, EIO); }, SystemReason(EIO)},
      {"rename", [] { InjectWriteFailure(TWriteStep::Rename, 1, EXDEV); }, SystemReason(EXDEV)},
      {"diskfull", [] { InjectDiskFull(10); }, "Der Datenträger ist voll."},
  };
  return faults;
}

TBitmap Picture(int32_t w, int32_t h, TColor color) {
  TBitmap bmp(pf24bit);
  bmp.SetSize(w, h);
  bmp.Canvas().SetBrushColor(color);
  bmp.Canvas().FillRect(Rect(0, 0, w, h));
  return bmp;
}

// One way of saving: it writes the old file, then changes its document; Save writes again and
// answers the message it showed or raised ("" when it succeeded).
class TSaveCase {
 public:
  virtual ~TSaveCase() = default;
  virtual void Prepare(const test::TTempDir& dir, const std::string& target) = 0;
  virtual std::string Save(const std::string& target) = 0;
  // The document as it was before the failed save.
  virtual void ExpectUnchanged() const {}

 protected:
  TScriptedDialogs FDialogs;

  std::string LastError() const {
    const auto errors = FDialogs.Texts(TScriptedDialogs::TKind::Error);
    return errors.empty() ? std::string() : errors.back();
  }
};

// A project saved under another name before: the failed save keeps that name.
class TProjectCase : public TSaveCase {
 public:
  void Prepare(const test::TTempDir& dir, const std::string& target) override {
    test::MakeJpeg(dir.Path("bilder/a.jpg"), 64, 48);
    FMorph.NewProject("", 64, 48);
    FMorph.Source1().SetSourceImageName(dir.Path("bilder/a.jpg"));
    FMorph.AddPoint(FMorph.Source1(), {5, 5});
    FMorph.SaveToFile(target);
    FPrevious = dir.Path("bilder/vorher.qvp");
    FMorph.SaveToFile(FPrevious);
    FMorph.AddPoint(FMorph.Source1(), {20, 30});
    FPoints = FMorph.Source1().Angles().size();
  }
  std::string Save(const std::string& target) override {
    return FMorph.SaveOrReport(target) ? std::string() : LastError();
  }
  void ExpectUnchanged() const override {
    EXPECT_EQ(FMorph.FileName(), FPrevious);
    EXPECT_TRUE(FMorph.Modified());
    EXPECT_EQ(FMorph.Source1().Angles().size(), FPoints);
  }

 private:
  TMorphing FMorph;
  std::string FPrevious;
  size_t FPoints = 0;
};

class TSequenceCase : public TSaveCase {
 public:
  void Prepare(const test::TTempDir& dir, const std::string& target) override {
    TMorphing member;
    member.NewProject("", 64, 48);
    member.SaveToFile(dir.Path("eins.qvp"));
    FSequence.AddMorphing(std::make_unique<TMorphing>()).LoadFromFile(dir.Path("eins.qvp"));
    FSequence.SaveToFile(target);
    FPrevious = dir.Path("vorher.msq");
    FSequence.SaveToFile(FPrevious);
    FSequence.AddMorphing(std::make_unique<TMorphing>()).LoadFromFile(dir.Path("eins.qvp"));
    FSequence.SetModified(true);
  }
  std::string Save(const std::string& target) override {
    return FSequence.SaveOrReport(target) ? std::string() : LastError();
  }
  void ExpectUnchanged() const override {
    EXPECT_EQ(FSequence.FileName(), FPrevious);
    EXPECT_TRUE(FSequence.Modified());
    EXPECT_EQ(FSequence.Count(), 2);
  }

 private:
  TMultiMorph FSequence;
  std::string FPrevious;
};

// The settings store raises on an explicit save and stays modified.
class TSettingsCase : public TSaveCase {
 public:
  void Prepare(const test::TTempDir&, const std::string& target) override {
    FSettings = std::make_unique<TUserSettingsFile>(target);
    FSettings->writeString("Datei", "Wert", "alt");
    FSettings->Save();
    FSettings->writeString("Datei", "Wert", "neu");
  }
  std::string Save(const std::string&) override {
    try {
      FSettings->Save();
      return {};
    } catch (const EMorphError& e) {
      return e.what();
    }
  }
  void ExpectUnchanged() const override {
    EXPECT_TRUE(FSettings->Ini().Modified());
    EXPECT_EQ(FSettings->readString("Datei", "Wert", ""), "neu");
  }

 private:
  std::unique_ptr<TUserSettingsFile> FSettings;
};

// An exported frame (by the name's extension) or the image rectangle of a source.
class TPictureCase : public TSaveCase {
 public:
  explicit TPictureCase(bool rectangle) : FRectangle(rectangle) {}
  void Prepare(const test::TTempDir& dir, const std::string& target) override {
    SaveFramePicture(target, Picture(40, 30, clWhite));
    test::MakeJpeg(dir.Path("quelle.jpg"), 64, 48);
    FMorph.NewProject("", 64, 48);
    FMorph.Source1().SetSourceImageName(dir.Path("quelle.jpg"));
  }
  std::string Save(const std::string& target) override {
    try {
      if (FRectangle)
        FMorph.Source1().SaveImageToFile(target);
      else
        SaveFramePicture(target, Picture(64, 48, TColor(0x0000FF)));
      return {};
    } catch (const EMorphError& e) {
      return e.what();
    }
  }

 private:
  bool FRectangle;
  TMorphing FMorph;
};

struct TPath {
  const char* Name;
  const char* Target;
  std::function<std::unique_ptr<TSaveCase>()> Make;
};

const std::vector<TPath>& Paths() {
  static const std::vector<TPath> paths = {
      {"project", "ziel.qvp", [] { return std::make_unique<TProjectCase>(); }},
      {"sequence", "ziel.msq", [] { return std::make_unique<TSequenceCase>(); }},
      {"settings", "Quorvel.ini", [] { return std::make_unique<TSettingsCase>(); }},
      {"frameBmp", "bild.bmp", [] { return std::make_unique<TPictureCase>(false); }},
      {"frameJpeg", "bild.jpg", [] { return std::make_unique<TPictureCase>(false); }},
      {"imageRect", "ausschnitt.bmp", [] { return std::make_unique<TPictureCase>(true); }},
  };
  return paths;
}

std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) names.insert(e.path().string());
  return names;
}

class SaveFailure : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(SaveFailure, LeavesTheFileTheDocumentAndNoTemporaryFile) {
  const TPath& path = Paths()[std::get<0>(GetParam())];
  const TFault& fault = Faults()[std::get<1>(GetParam())];
  test::TTempDir dir;
  const std::string target = dir.Path(path.Target);
  std::unique_ptr<TSaveCase> save = path.Make();
  save->Prepare(dir, target);
  const std::string old = test::ReadFile(target);
  ASSERT_FALSE(old.empty());
  const std::set<std::string> before = FolderEntries(dir.Path());
  std::string message;
  {
    TWriteFaultScope scope;
    fault.Arm();
    message = save->Save(target);
  }
  EXPECT_EQ(message, "Die Datei \r" + target + "\rkann nicht gespeichert werden:\r" + fault.Reason);
  EXPECT_EQ(test::ReadFile(target), old);
  EXPECT_EQ(FolderEntries(dir.Path()), before);
  save->ExpectUnchanged();
  // Without the fault the same save goes through.
  EXPECT_EQ(save->Save(target), "");
  EXPECT_NE(test::ReadFile(target), old);
  EXPECT_EQ(FolderEntries(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(EverySaveAtEveryStep, SaveFailure,
                         ::testing::Combine(::testing::Range<size_t>(0, Paths().size()),
                                            ::testing::Range<size_t>(0, Faults().size())),
                         [](const ::testing::TestParamInfo<SaveFailure::ParamType>& info) {
                           return std::string(Paths()[std::get<0>(info.param)].Name) + "_" +
                                  Faults()[std::get<1>(info.param)].Name;
                         });

// The settings are written quietly when the store goes: a failure there neither raises nor
// touches the file.
TEST(SaveFailureQuiet, SettingsWrittenOnDestructionKeepTheOldFile) {
  test::TTempDir dir;
  const std::string file = dir.Path("Quorvel.ini");
  {
    TUserSettingsFile settings(file);
    settings.writeString("Datei", "Wert", "alt");
    settings.Save();
  }
  const std::string old = test::ReadFile(file);
  TWriteFaultScope scope;
  {
    TUserSettingsFile settings(file);
    settings.writeString("Datei", "Wert", "neu");
    InjectDiskFull(5);
  }
  EXPECT_EQ(test::ReadFile(file), old);
  EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{file});
}

}  // namespace
}  // namespace qv
