// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "AVIFileWriter.h"
#include "DibFormat.h"
#include "VideoTestTools.h"

namespace qv {
namespace {

using test::Le16;
using test::Le32;
using test::Tag;

// At 24 bits a 64-pixel row is 192 bytes, already a multiple of four, so one frame is 192 * 48 =
// 9216 bytes (9 KiB); the part-size arithmetic below builds on this.
constexpr int W = 64, H = 48;

// The format for unpadded-free 24-bit DIB frames at 25 per second: the suggested buffer holds
// exactly one frame (9216 bytes), and the format block is the bitmap header followed by four zero
// bytes.
TAVIVideoFormat UncompressedFormat() {
  TAVIVideoFormat f;
  f.FPS = 25;
  f.Width = W;
  f.Height = H;
  f.Handler = FourCC("DIB ");
  f.SuggestedBufferSize = DibRowBytes(W, 24) * H;
  f.Format = DibHeaderBlock(DibHeader(W, H), std::vector<uint8_t>(4, 0));
  return f;
}

// Writes frames 0 .. count-1 of the test picture; answers where each frame's chunk ends.
std::vector<uint64_t> WriteTestFile(const std::string& file, int count, uint64_t partSize,
                                    bool finish = true) {
  // The writer starts a new RIFF part whenever the current one would grow past partSize.
  TAVIFileWriter w(partSize);
  EXPECT_TRUE(w.Create(file));
  TAVIVideoFormat f = UncompressedFormat();
  EXPECT_TRUE(w.WriteHeaders(&f));
  std::vector<uint64_t> ends;
  for (int n = 0; n < count; ++n) {
    auto frame = test::TestFrame(W, H, n);
    EXPECT_TRUE(w.WriteFrame(frame.data(), frame.size(), true));
    // The file size read after each frame is taken as that frame's end. These ends are only right
    // if WriteFrame has put the frame on disk by the time it returns, and the cut test depends on
    // them.
    ends.push_back(std::filesystem::file_size(file));
  }
  // Abandon stands in for a crash: the writer stops without writing any index.
  if (finish)
    EXPECT_TRUE(w.Finish());
  else
    w.Abandon();
  return ends;
}

// ffmpeg answers rows from the top, while the test pictures are bottom-up DIBs, so each expected
// picture is flipped before comparing.
void ExpectFramesDecode(const std::string& file, int count) {
  auto frames = test::DecodeWithFFmpeg(file, W, H);
  ASSERT_EQ(int(frames.size()), count);
  for (int n = 0; n < count; ++n)
    ASSERT_EQ(frames[n], test::TopDown(test::TestFrame(W, H, n), W, H)) << "frame " << n;
}

TEST(AVIFileWriter, LongFileContinuesInOpenDMLParts) {
  test::TTempDir dir;
  const std::string file = dir.File("long.avi");
  // 100 frames of 9 KiB are about 900 KiB, so 256 KiB parts give at least four RIFF parts.
  const uint64_t partSize = 256 * 1024;  // 27 frames of 9 KiB per part
  WriteTestFile(file, 100, partSize);

  auto top = test::ParseRiff(file);
  ASSERT_GE(top.size(), 4u);
  EXPECT_EQ(top[0].ListType, Tag("AVI "));
  // Only the first part is a RIFF "AVI " list; every continuation part must be typed "AVIX".
  for (size_t i = 1; i < top.size(); ++i) EXPECT_EQ(top[i].ListType, Tag("AVIX"));
  uint64_t fileEnd = 0;
  for (const auto& part : top) {
    // The limit covers the whole part, including its 8-byte RIFF header.
    EXPECT_LE(part.Size + 8u, partSize);
    EXPECT_NE(part.Find("movi"), nullptr);
    EXPECT_NE(part.Find("ix00"), nullptr);
    // Each part's end is remembered; after the loop the last one must be the file's end, so
    // nothing trails the final part.
    fileEnd = part.Offset + 8 + part.Size;
  }
  EXPECT_EQ(fileEnd, std::filesystem::file_size(file));

  // The first part keeps a plain index of its own frames; the header counts them.
  const auto* idx1 = top[0].Find("idx1");
  ASSERT_NE(idx1, nullptr);
  // idx1 entries are 16 bytes each, so the entry count is the number of frames in the first part.
  const uint32_t firstFrames = uint32_t(idx1->Data.size() / 16);
  EXPECT_EQ(top[0].FindAll("00db").size(), firstFrames);
  // The main header's total-frames field (offset 16) counts only the first part, while the stream
  // length (strh offset 32) and the dmlh total count all 100 frames.
  EXPECT_EQ(Le32(top[0].Find("avih")->Data.data() + 16), firstFrames);
  EXPECT_EQ(Le32(top[0].Find("strh")->Data.data() + 32), 100u);
  EXPECT_EQ(Le32(top[0].Find("dmlh")->Data.data()), 100u);
  for (size_t i = 1; i < top.size(); ++i) EXPECT_EQ(top[i].Find("idx1"), nullptr);

  // The super index points at every part's standard index.
  const auto* indx = top[0].Find("indx");
  ASSERT_NE(indx, nullptr);
  const uint8_t* d = indx->Data.data();
  // wLongsPerEntry is 4, and a type byte of 0 marks an index of indexes.
  EXPECT_EQ(Le16(d), 4);
  EXPECT_EQ(d[3], 0);  // index of indexes
  // One super-index entry must be in use for each part.
  ASSERT_EQ(Le32(d + 4), top.size());
  EXPECT_EQ(Le32(d + 8), Tag("00db"));
  uint32_t total = 0;
  for (size_t i = 0; i < top.size(); ++i) {
    // Entries start after the 24-byte super-index header and are 16 bytes each: a 64-bit offset
    // stored as two little-endian halves, a size and a duration.
    const uint8_t* e = d + 24 + 16 * i;
    const uint64_t offset = Le32(e) | (uint64_t(Le32(e + 4)) << 32);
    const auto* ix = top[i].Find("ix00");
    // The offset points at the ix00 chunk's header, and the size counts that 8-byte header as
    // well.
    EXPECT_EQ(offset, ix->Offset);
    EXPECT_EQ(Le32(e + 8), ix->Size + 8);
    // The duration of each entry is the number of frames in that part; ix00 keeps the same count
    // at offset 4.
    EXPECT_EQ(Le32(e + 12), top[i].FindAll("00db").size());
    EXPECT_EQ(Le32(ix->Data.data() + 4), top[i].FindAll("00db").size());
    total += Le32(e + 12);
  }
  // Adding the per-part counts must give back all 100 frames, so no frame is lost or counted twice
  // across parts.
  EXPECT_EQ(total, 100u);

  auto probe = test::Probe(file);
  EXPECT_EQ(probe.Packets, 100);
  ExpectFramesDecode(file, 100);
}

TEST(AVIFileWriter, FileCutAtAnyByteDecodesUpToItsLastCompleteFrame) {
  test::TTempDir dir;
  // Both the default part limit and a 128 KiB one are tried; 30 frames of 9 KiB (about 270 KiB)
  // need at least three parts at 128 KiB.
  for (uint64_t partSize : {TAVIFileWriter::DefaultMaxPartSize, uint64_t(128 * 1024)}) {
    const std::string file = dir.File("whole.avi");
    auto ends = WriteTestFile(file, 30, partSize);
    const uint64_t size = std::filesystem::file_size(file);
    // The cuts fall before the first frame ends (0 frames), a few bytes past frame 4 (5 frames),
    // 4000 bytes into frame 13 (13), past frame 14 (15), exactly at frame 19's end (20), one byte
    // short of the last frame (29), and past it or just short of the file's end (30).
    const uint64_t cuts[] = {ends[0] - 1, ends[4] + 3,  ends[13] - 4000, ends[14] + 8,
                             ends[19],    ends[29] - 1, ends[29] + 10,   size - 5};
    for (uint64_t cut : cuts) {
      const std::string part = dir.File("cut.avi");
      std::filesystem::copy_file(file, part, std::filesystem::copy_options::overwrite_existing);
      std::filesystem::resize_file(part, cut);
      int complete = 0;
      while (complete < 30 && ends[complete] <= cut) ++complete;
      SCOPED_TRACE("part size " + std::to_string(partSize) + ", cut at " + std::to_string(cut));
      ExpectFramesDecode(part, complete);
    }
  }
}

TEST(AVIFileWriter, FileLeftWithoutIndexIsReadable) {
  test::TTempDir dir;
  for (uint64_t partSize : {TAVIFileWriter::DefaultMaxPartSize, uint64_t(128 * 1024)}) {
    const std::string file = dir.File("crashed.avi");
    // Without Finish no index is written, so all 40 frames must be found from the frame chunks
    // alone.
    WriteTestFile(file, 40, partSize, false);
    SCOPED_TRACE(partSize);
    ExpectFramesDecode(file, 40);
  }
}

}  // namespace
}  // namespace qv
