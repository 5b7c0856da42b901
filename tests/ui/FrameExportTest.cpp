// SPDX-License-Identifier: GPL-3.0-or-later
// Exporting the intermediate frame and the image sections: the file kinds by extension, the
// EXIF block as exiftool reads it, existing files, the remembered folders and the shared
// picture-save dialog.
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>

#include "Bitmap.h"
#include "BmpFile.h"
#include "CommandTestTools.h"
#include "FrameExport.h"
#include "Morph.h"
#include "PictureFile.h"
#include "ProgramVersion.h"
#include "VideoTestTools.h"

namespace qv {
namespace {

// Absolute name of an example file in the source tree.
std::string ExampleFile(const char* name) {
  return std::string(QUORVEL_SOURCE_DIR) + "/examples/" + name;
}

class FrameExportTest : public CommandTest {
 protected:
  // Each test starts from a 400 x 300 project with the two example pictures, and one save dialog
  // is prepared and shared by all exports of a test.
  FrameExportTest() {
    FMorphing.NewProject("", 400, 300);
    FMorphing.Source1().SetSourceImageName(ExampleFile("anfang.bmp"));
    FMorphing.Source2().SetSourceImageName(ExampleFile("ende.bmp"));
    FMorphing.BlendFrame(1, 2);
    InitPictureSaveDialog(FDialog);
  }
  void ExportFrameAs(const std::string& file) {
    // The queued name answers the dialog that SaveIntermediateFrame opens; an empty name cancels
    // it.
    FDialogs.QueueFile(file);
    SaveIntermediateFrame(FDialog, FMorphing.TargetBmp());
  }
  static QJsonObject ExifOf(const std::string& file) {
    std::string out;
    // -j gives JSON and -n numeric values instead of printed text, and only the four named tags
    // are read; the first object of the array describes the file.
    EXPECT_EQ(test::RunCommand("exiftool -j -n -JPEGQualityEstimate -Orientation -Software "
                               "-ThumbnailLength " +
                                   test::Quoted(file),
                               &out),
              0);
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).array().at(0).toObject();
  }
  static QImage ThumbnailOf(const std::string& file) {
    std::string out;
    // -b writes the raw embedded thumbnail, which is decoded as JPEG; a file without one gives a
    // null image.
    test::RunCommand("exiftool -b -ThumbnailImage " + test::Quoted(file), &out);
    return QImage::fromData(QByteArray::fromStdString(out), "JPEG");
  }

  TMorphing FMorphing;
  TFileDialog FDialog;
};

TEST_F(FrameExportTest, JpegFramesCarryQualityOrientationThumbnailAndSoftware) {
  // The extension is matched without regard to case, and both jpg and jpeg make a JPEG file.
  for (const char* name : {"frame.JPG", "frame.jpeg", "frame.jpg"}) {
    const std::string file = Dir() + name;
    ExportFrameAs(file);
    const QJsonObject exif = ExifOf(file);
    EXPECT_EQ(exif["JPEGQualityEstimate"].toInt(), 95) << name;
    EXPECT_EQ(exif["Orientation"].toInt(), 1) << name;
    EXPECT_EQ(exif["Software"].toString().toStdString(), "Zunt Quorvel " + GetProgramVersion());
    EXPECT_GT(exif["ThumbnailLength"].toInt(), 0);
    // A 160 x 120 thumbnail keeps the 4:3 shape of the 400 x 300 frame.
    EXPECT_EQ(ThumbnailOf(file).size(), QSize(160, 120)) << name;
    QImage image(QString::fromStdString(file));
    EXPECT_EQ(image.size(), QSize(400, 300));
  }
  // FrameDir holds the folder of the last saved frame, with its trailing slash.
  EXPECT_EQ(Settings().readString("File", "FrameDir", ""), Dir());
}

TEST_F(FrameExportTest, BmpFramesKeepThePixelsAndOtherExtensionsWriteNothing) {
  ExportFrameAs(Dir() + "frame.bmp");
  TBitmap back;
  DecodePicture(Dir() + "frame.bmp", back);
  ASSERT_EQ(back.Width(), 400);
  EXPECT_EQ(back.PixelFormat(), pf32bit);
  // The corners (0, 0) and (399, 299) and the centre are compared, so a picture stored shifted or
  // upside down would differ.
  for (TPoint p : {TPoint{0, 0}, TPoint{200, 150}, TPoint{399, 299}})
    EXPECT_EQ(back.GetPixel(p.X, p.Y), FMorphing.TargetBmp().GetPixel(p.X, p.Y));

  std::filesystem::create_directory(Dir() + "png");
  ExportFrameAs(Dir() + "png/frame.png");
  // A PNG name writes nothing and shows an error listing the accepted extensions.
  EXPECT_FALSE(std::filesystem::exists(Dir() + "png/frame.png"));
  EXPECT_EQ(FDialogs.Texts(TScriptedDialogs::TKind::Error),
            std::vector<std::string>{Dir() + "png/frame.png\r\rZwischenbilder können nur als "
                                     "BMP- oder JPEG-Datei gespeichert werden (.bmp, .jpg, .jpeg)."})
      << "the user is told why nothing was written";
  // The folder is remembered even though nothing was written there.
  EXPECT_EQ(Settings().readString("File", "FrameDir", ""), Dir() + "png/");
  // The dialog starts in the folder stored last.
  FDialogs.QueueFile("");
  SaveIntermediateFrame(FDialog, FMorphing.TargetBmp());
  // The cancelled dialog is still recorded as shown, starting in png/.
  EXPECT_EQ(FDialogs.FileDialogs().back().InitialDir, Dir() + "png/");
}

TEST_F(FrameExportTest, AnExistingFileIsReplacedOnlyAfterYes) {
  const std::string file = Dir() + "old.bmp";
  Settings().writeString("File", "FrameDir", "/somewhere/");
  {
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  // Answering No keeps the old three-byte file and the FrameDir stored before.
  FDialogs.QueueYesNo(false);
  ExportFrameAs(file);
  EXPECT_EQ(FDialogs.Texts(TScriptedDialogs::TKind::Confirm).back(),
            file + "\rexistiert bereits\r\rWollen Sie diese Datei überschreiben?");
  EXPECT_EQ(std::filesystem::file_size(file), 3u);
  EXPECT_EQ(Settings().readString("File", "FrameDir", ""), "/somewhere/");

  FDialogs.QueueYesNo(true);
  ExportFrameAs(file);
  // A 400 x 300 picture needs more than 120000 bytes, so the old file was replaced.
  EXPECT_GT(std::filesystem::file_size(file), 400u * 300u);
  EXPECT_EQ(Settings().readString("File", "FrameDir", ""), Dir());
}

TEST_F(FrameExportTest, ASectionIsWrittenAtTargetSizeAndTheDialogKeepsItsSettings) {
  const std::string file = Dir() + "section.bmp";
  {
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  FDialogs.QueueFile(file);
  // Unlike the frame export, the section export replaces an existing file without asking, and
  // returns the name written.
  EXPECT_EQ(SaveImageSection(FDialog, &FMorphing.Source2()), file);
  EXPECT_TRUE(FDialogs.Texts(TScriptedDialogs::TKind::Confirm).empty());
  TBitmap back;
  DecodePicture(file, back);
  EXPECT_EQ(back.Width(), 400);
  EXPECT_EQ(back.Height(), 300);
  TBitmap expected(pf32bit);
  expected.SetSize(400, 300);
  // The expected picture is built from the source pixels at the project size, matching the 400 x
  // 300 of the file.
  expected.WritePixels32(FMorphing.Source2().SourcePix());
  EXPECT_EQ(back.GetPixel(123, 45), expected.GetPixel(123, 45));
  EXPECT_EQ(Settings().readString("File", "PictSaveDir", ""), Dir());

  // Any extension gets a BMP file; without a source nothing is written.
  FDialogs.QueueFile(Dir() + "section.jpg");
  SaveImageSection(FDialog, &FMorphing.Source1());
  QFile jpg(QString::fromStdString(Dir() + "section.jpg"));
  ASSERT_TRUE(jpg.open(QIODevice::ReadOnly));
  // Every BMP file begins with the bytes BM, so the jpg name still got a BMP.
  EXPECT_EQ(jpg.read(2), "BM");
  FDialogs.QueueFile(Dir() + "none.bmp");
  // Without a source the function returns an empty name and the queued file is not created.
  EXPECT_EQ(SaveImageSection(FDialog, nullptr), "");
  EXPECT_FALSE(std::filesystem::exists(Dir() + "none.bmp"));

  // The frame export uses the dialog as the section export left it.
  FDialogs.QueueFile("");
  SaveIntermediateFrame(FDialog, FMorphing.TargetBmp());
  const TFileDialog& shown = FDialogs.FileDialogs().back();
  // Title, filter and default extension are those the section export set on the shared dialog.
  EXPECT_EQ(shown.Title, "Bild(ausschnitt) speichern");
  EXPECT_EQ(shown.Filter, "*.bmp|*.bmp");
  EXPECT_EQ(shown.DefaultExt, ".bmp");
}

}  // namespace
}  // namespace qv
