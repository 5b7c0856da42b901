// SPDX-License-Identifier: GPL-3.0-or-later
// Memory follows the work asked for: a loaded project holds no frame buffers, the triangle
// masks exist only in the net mode, a size the memory cannot hold is refused before anything
// changes, and a picture file is read only as far as its header says.
#include <gtest/gtest.h>

#include <filesystem>

#include "../ChildProcess.h"
#include "BmpFile.h"
#include "Morph.h"
#include "MorphError.h"
#include "PictureIo.h"
#include "PictureTestSupport.h"
#include "ScriptedDialogs.h"

namespace qv::test {
namespace {

using TKind = TScriptedDialogs::TKind;

std::string ExampleProject() {
  return std::string(QUORVEL_SOURCE_DIR) + "/examples/example.qvp";
}

bool HasFrameBuffers(const TMorphing& m) {
  return m.TargetBmp().Width() > 0 || m.Source1().SourcePix() || m.Source2().SourcePix();
}

bool HasMasks(const TMorphing& m) {
  return m.Source1().IndexMask() || m.Source2().IndexMask();
}

TEST(FrameMemory, BuffersExistFromTheFirstFrameUntilTheSizeChanges) {
  TScriptedDialogs dialogs;
  TMorphing m;
  m.LoadFromFile(ExampleProject());
  ASSERT_EQ(m.Width(), 320);
  EXPECT_FALSE(HasFrameBuffers(m)) << "loading computes no frame";
  EXPECT_FALSE(HasMasks(m)) << "the project is in the net mode, but no editor asked";
  EXPECT_TRUE(m.Paintable());

  m.MakeFramesInit();
  m.UpdateTargetAngles(1, 2);
  m.UpdateTargetPict();
  m.Make1Frame(1, 2, oe_both, true);
  EXPECT_TRUE(HasFrameBuffers(m));
  EXPECT_EQ(m.TargetBmp().Width(), 320);

  m.setTargetImageSize(160, 120);
  EXPECT_FALSE(HasFrameBuffers(m)) << "the buffers of the old size are given back";
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST(FrameMemory, TriangleMasksLiveWhileTheNetModeNeedsThem) {
  TScriptedDialogs dialogs;
  TMorphing m;
  m.LoadFromFile(ExampleProject());
  m.SetMorphMode(mm_Net);
  m.UpdateTriangleMasks();
  ASSERT_TRUE(HasMasks(m));
  // A new triangle in the net mode updates them; leaving the mode gives them back.
  m.Select3Points({0, 1, 2});
  m.AddSelectedTriangle();
  EXPECT_TRUE(HasMasks(m));
  m.SetMorphMode(mm_Points);
  EXPECT_FALSE(HasMasks(m));
  m.Select3Points({0, 2, 3});
  m.AddSelectedTriangle();
  EXPECT_FALSE(HasMasks(m)) << "no masks are made outside the net mode";
}

// In a child whose address space has 200 MiB left: 4096 x 4096 needs 256 MiB of frame buffers.
TEST(FrameMemory, ASizeTheMemoryCannotHoldChangesNothing) {
  if (AddressSanitizerBuild()) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  TScriptedDialogs dialogs;
  TMorphing m;
  m.LoadFromFile(ExampleProject());
  m.SetMorphMode(mm_Net);
  m.UpdateTriangleMasks();
  const TAngleArray points1 = m.Source1().Angles(), points2 = m.Source2().Angles();
  const TChildEnd end = RunInChild(
      [&] {
        m.setTargetImageSize(4096, 4096);
        int faults = 0;
        if (dialogs.Texts(TKind::Message) != std::vector<std::string>{"Unzulässige Bildgröße"})
          faults |= 1;
        if (m.Width() != 320 || m.Height() != 240) faults |= 2;
        if (m.Source1().Angles() != points1) faults |= 4;
        if (m.Source2().Angles() != points2) faults |= 8;
        if (!HasMasks(m)) faults |= 16;
        return faults;
      },
      TChildLimits{.AddressSpaceMiB = MappedMiB() + 200});
  EXPECT_EQ(end.Signal, 0);
  EXPECT_EQ(end.ExitCode, 0) << "1: no message, 2: size, 4/8: points of source 1/2, 16: masks";
}

TEST(FrameMemory, FramesOfASizeTheMemoryCannotHoldAreRefused) {
  if (AddressSanitizerBuild()) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  TScriptedDialogs dialogs;
  TMorphing m;
  m.LoadFromFile(ExampleProject());
  m.setTargetImageSize(4096, 4096);  // fits here, but not below
  const TChildEnd end = RunInChild(
      [&] {
        try {
          m.UpdateTargetPict();
        } catch (const EMorphError& e) {
          return std::string(e.what()) == "Unzulässige Bildgröße" && !HasFrameBuffers(m) ? 0 : 1;
        }
        return 2;
      },
      TChildLimits{.AddressSpaceMiB = MappedMiB() + 200});
  EXPECT_EQ(end.Signal, 0);
  EXPECT_EQ(end.ExitCode, 0);
}

class PictureFileBound : public TPictureTest {};

TEST_F(PictureFileBound, ABmpFileIsReadAsFarAsItsHeaderSays) {
  // 100 x 100 pixels of 24 bits: 54 bytes of headers and 100 rows of 300 bytes, then 8 MiB
  // more that no decoder needs.
  const std::string fn = Path("long.bmp");
  SaveBmpFile(fn, PatternBitmap(100, 100));
  ASSERT_EQ(std::filesystem::file_size(fn), 54u + 300u * 100u);
  std::filesystem::resize_file(fn, 8u << 20);
  const std::vector<uint8_t> data = ReadPictureFile(fn, BmpFileBound);
  EXPECT_GE(data.size(), 54u + 300u * 100u);
  EXPECT_LT(data.size(), 128u << 10);
  TBitmap bmp;
  DecodeBmp(data.data(), data.size(), fn, bmp);
  EXPECT_EQ(bmp.Width(), 100);
  // Without a bound the whole file; what is no BMP is damaged after its first bytes.
  EXPECT_EQ(ReadPictureFile(fn).size(), 8u << 20);
  const std::string other = Path("other.bmp");
  WriteBytes(other, TBytes(100000, 0));
  EXPECT_EQ(ReadPictureFile(other, BmpFileBound).size(), 65536u);
}

}  // namespace
}  // namespace qv::test
