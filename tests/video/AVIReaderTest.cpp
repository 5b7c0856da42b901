// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>

#include "AVIReader.h"
#include "DibFormat.h"
#include "VideoTestTools.h"

namespace qv {
namespace {

// 160 pixels at 24 bits make 480-byte rows, a multiple of four, so the frames carry no row
// padding.
constexpr int W = 160, H = 120, Frames = 40;

// A test video of the test pictures, encoded by ffmpeg itself; false when ffmpeg failed.
bool MakeVideo(const std::string& file, const std::string& codecArgs, int fps = 25,
               int frames = Frames) {
  // The codec arguments go to ffmpeg unchanged, and the file's extension picks the container.
  return test::EncodeTestFrames(file, W, H, fps, frames, codecArgs);
}

// The pixels of a DIB the reader answered, as rows from the top.
std::vector<uint8_t> Pixels(const uint8_t* dib) {
  // Reads the header of the answered DIB, copies biSizeImage bytes after the fixed-size header and
  // flips them to top-first rows.
  TBitmapInfoHeader info;
  EXPECT_TRUE(ReadDibHeader(dib, DibHeaderSize, info));
  std::vector<uint8_t> bits(dib + DibHeaderSize, dib + DibHeaderSize + info.biSizeImage);
  return test::TopDown(bits, info.biWidth, info.biHeight);
}

// One source file: Name is the file name (its extension picks the container), Args are the ffmpeg
// codec arguments, and Lossless asks for an exact pixel match rather than a close one.
struct TSource {
  const char* Name;
  const char* Args;
  bool Lossless;
};

// Two lossless AVI codecs, two intra or short-GOP lossy ones, and H.264 with B-frames, once in AVI
// and once in MP4.
const TSource kSources[] = {
    {"raw.avi", "-c:v rawvideo -pix_fmt bgr24", true},
    {"ffv1.avi", "-c:v ffv1 -pix_fmt bgr0", true},
    {"mjpeg.avi", "-c:v mjpeg -q:v 3", false},
    {"mpeg4.avi", "-c:v mpeg4 -q:v 3 -g 10", false},
    {"h264.avi", "-c:v libx264 -g 10 -bf 2", false},  // B-frames: stored out of display order
    {"h264.mp4", "-c:v libx264 -g 10 -bf 2 -pix_fmt yuv420p", false},
};

class AVIReaderSources : public ::testing::TestWithParam<TSource> {};

TEST_P(AVIReaderSources, ReadsEveryFrameOfAFileMadeByFFmpeg) {
  test::TTempDir dir;
  const TSource& src = GetParam();
  const std::string file = dir.File(src.Name);
  ASSERT_TRUE(MakeVideo(file, src.Args));
  // The expected pictures come from ffmpeg decoding the very same file, so lossy codecs are
  // compared with ffmpeg's result and not with the original test pictures.
  auto expected = test::DecodeWithFFmpeg(file, W, H);
  ASSERT_EQ(int(expected.size()), Frames);

  TAVIReader reader;
  ASSERT_TRUE(reader.OpenAVIFile(file)) << reader.ErrorMessage();
  for (int n = 0; n < Frames; ++n) {
    const uint8_t* dib = reader.GetFrame(n);
    ASSERT_NE(dib, nullptr) << "frame " << n;
    TBitmapInfoHeader info;
    // Whatever the source codec, the reader must answer a 40-byte header with one plane, 24 bits
    // per pixel and compression 0, followed by the pixels.
    ASSERT_TRUE(ReadDibHeader(dib, reader.FrameSize(), info));
    EXPECT_EQ(test::Le32(dib), 40u);
    EXPECT_EQ(info.biWidth, W);
    EXPECT_EQ(info.biHeight, H);
    EXPECT_EQ(info.biPlanes, 1);
    EXPECT_EQ(info.biBitCount, 24);
    EXPECT_EQ(info.biCompression, 0u);
    // For 160 x 120 this is 480 * 120 = 57600 bytes, and the whole answer is the header plus those
    // bytes.
    ASSERT_EQ(info.biSizeImage, DibRowBytes(W, 24) * H);
    ASSERT_EQ(reader.FrameSize(), DibHeaderSize + info.biSizeImage);
    auto pixels = Pixels(dib);
    if (src.Lossless) {
      ASSERT_EQ(pixels, expected[n]) << "frame " << n;
    } else {
      // Colour conversions may differ slightly; the frame must be the right one.
      ASSERT_LT(test::MeanDifference(pixels, expected[n]), 3.0) << "frame " << n;
      // More than 8 away from the previous picture shows that the reader answered this frame and
      // not its neighbour, which matters where B-frames are stored out of display order.
      if (n > 0) {
        ASSERT_GT(test::MeanDifference(pixels, expected[n - 1]), 8.0) << "frame " << n;
      }
    }
  }
  // Past the end, far past it and below zero all answer null.
  EXPECT_EQ(reader.GetFrame(Frames), nullptr);
  EXPECT_EQ(reader.GetFrame(Frames + 100), nullptr);
  EXPECT_EQ(reader.GetFrame(-1), nullptr);
  EXPECT_EQ(reader.FPS(), 25);
}

TEST_P(AVIReaderSources, JumpsGiveTheSameFramesAsReadingOn) {
  test::TTempDir dir;
  const TSource& src = GetParam();
  const std::string file = dir.File(src.Name);
  ASSERT_TRUE(MakeVideo(file, src.Args));
  std::vector<std::vector<uint8_t>> sequential;
  {
    TAVIReader reader;
    ASSERT_TRUE(reader.OpenAVIFile(file));
    // A first reader reads every frame in order, and its pictures serve as the reference for the
    // jumps below.
    for (int n = 0; n < Frames; ++n) sequential.push_back(Pixels(reader.GetFrame(n)));
  }
  TAVIReader reader;
  ASSERT_TRUE(reader.OpenAVIFile(file));
  // The order mixes long forward and backward jumps, a repeated frame (6, 6), single steps
  // backwards (12, 11, 10) and the out-of-range numbers 40 and 45.
  for (int n : {37, 5, 6, 6, 21, 0, 39, 40, 12, 11, 10, 30, 31, 3, 45, 38}) {
    const uint8_t* dib = reader.GetFrame(n);
    if (n >= Frames) {
      EXPECT_EQ(dib, nullptr) << n;
      continue;
    }
    ASSERT_NE(dib, nullptr) << n;
    EXPECT_EQ(Pixels(dib), sequential[n]) << "frame " << n;
  }
}

// gtest allows only letters, digits and underscores in parameter names, so the dot of each file
// name becomes an underscore.
INSTANTIATE_TEST_SUITE_P(Codecs, AVIReaderSources, ::testing::ValuesIn(kSources),
                         [](const auto& info) {
                           std::string n = info.param.Name;
                           for (char& c : n)
                             if (c == '.') c = '_';
                           return n;
                         });

TEST(AVIReader, OpenFailuresExplainThemselves) {
  test::TTempDir dir;
  std::ofstream(dir.File("text.avi")) << "this is no video at all, just some words\n";
  std::ofstream(dir.File("empty.avi"));
  // This file starts with "RIFF" but has an unknown extension; the message shows that the
  // extension alone decides and the content is never looked at.
  std::ofstream(dir.File("clip.xyz")) << "RIFF";
  // Without an extension the message ends with an empty extension.
  std::ofstream(dir.File("noext")) << "RIFF";
  // A folder with a video's name opens but can't be read, which yields the read error instead of
  // the open error.
  std::filesystem::create_directory(dir.File("folder.avi"));
  const struct {
    std::string File;
    const char* Message;
  } cases[] = {
      {dir.File("clip.xyz"), "no Handler for .xyz"},
      {dir.File("noext"), "no Handler for "},
      {dir.File("missing.avi"), "A disk error occurred while opening the file."},
      {dir.File("text.avi"),
       "The file couldn't be read, indicating a corrupt file or an unrecognized format."},
      {dir.File("empty.avi"),
       "The file couldn't be read, indicating a corrupt file or an unrecognized format."},
      {dir.File("folder.avi"), "A disk error occurred while reading the file."},
  };
  // After a failed open the reader answers no frame.
  for (const auto& c : cases) {
    TAVIReader reader;
    EXPECT_FALSE(reader.OpenAVIFile(c.File)) << c.File;
    EXPECT_EQ(reader.ErrorMessage(), c.Message) << c.File;
    EXPECT_EQ(reader.GetFrame(0), nullptr);
  }
}

TEST(AVIReader, FileWithoutVideoOpensButHasNoFrames) {
  test::TTempDir dir;
  const std::string file = dir.File("sound.avi");
  ASSERT_TRUE(test::MakeSoundOnlyAVI(file));
  TAVIReader reader;
  EXPECT_TRUE(reader.OpenAVIFile(file)) << reader.ErrorMessage();
  // A file without a video stream still opens, but has no frame 0.
  EXPECT_EQ(reader.GetFrame(0), nullptr);
}

TEST(AVIReader, FramesCountByTimeAtOtherRates) {
  test::TTempDir dir;
  const std::string file = dir.File("thirty.avi");
  // Twelve frames at 30 per second, in a lossless codec so that pixels can be compared exactly.
  ASSERT_TRUE(MakeVideo(file, "-c:v ffv1 -pix_fmt bgr0", 30, 12));
  auto expected = test::DecodeWithFFmpeg(file, W, H);
  TAVIReader reader;
  ASSERT_TRUE(reader.OpenAVIFile(file));
  // Frame numbers must index the stored frames one to one at this rate as well, tried from the
  // last frame backwards and between neighbours.
  for (int n : {11, 0, 7, 8}) ASSERT_EQ(Pixels(reader.GetFrame(n)), expected[n]) << n;
  EXPECT_EQ(reader.GetFrame(12), nullptr);
}

}  // namespace
}  // namespace qv
