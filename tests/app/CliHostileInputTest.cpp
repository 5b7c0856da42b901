// SPDX-License-Identifier: GPL-3.0-or-later
// quorvel-cli handed hostile or huge input: devices, pipes, sparse files, absurd sizes and
// counts. Each is refused or handled at a cost that follows the work asked for; the program
// runs in a child under an address-space limit where memory is the point, and under an alarm
// that ends it (and fails the case) should it ever wait on a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CliRun.h"
#include "VideoTestTools.h"

namespace qv {
namespace {

using test::RunCliLimited;
using test::TChildLimits;
using test::TCliResult;

constexpr long kBudgetMiB = 300;
// Processor time and waiting are limited too: a case that hangs or works for minutes fails.
constexpr TChildLimits kCapped{.CpuSeconds = 20, .AddressSpaceMiB = kBudgetMiB, .AlarmSeconds = 60};

// The example project and its pictures in a scratch folder, with hostile files beside them.
class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path src = std::filesystem::path(QUORVEL_SOURCE_DIR) / "examples";
    for (const char* f : {"anfang.bmp", "ende.bmp", "example.qvp"})
      std::filesystem::copy_file(src / f, Dir.File(f));
    std::ifstream in(src / "example.qvp", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    Example = s.str();
  }

  // The example project with texts replaced, written as name.
  std::string Project(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& changes) {
    std::string text = Example;
    for (const auto& [from, to] : changes) {
      const size_t at = text.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return Write(name, text);
  }
  // The example at 16384 x 16384: 4 GiB of frame buffers once frames are computed.
  std::string BigProject() {
    return Project("big.qvp", {{"TargetW=320", "TargetW=16384"}, {"TargetH=240", "TargetH=16384"}});
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(Dir.File(name), std::ios::binary) << text;
    return Dir.File(name);
  }
  std::string Fifo(const std::string& name) {
    EXPECT_EQ(::mkfifo(Dir.File(name).c_str(), 0644), 0);
    return Dir.File(name);
  }
  // A sequence of the given members (project names) with a background of w x h.
  std::string Sequence(const std::string& name, const std::vector<std::string>& members,
                       int w = 320, int h = 240) {
    std::string text = "[$Project]\nType=ZuntMorphSeq\nFramesPerSecond=25\nBGWidth=" +
                       std::to_string(w) + "\nBGHeight=" + std::to_string(h) + "\n";
    for (size_t i = 0; i < members.size(); ++i) {
      char sect[32];
      std::snprintf(sect, sizeof sect, "[%02zu]\n", i);
      text += std::string(sect) + "Morph=" + members[i] + "\n";
    }
    return Write(name, text);
  }

  test::TTempDir Dir;
  std::string Example;
};

// Ended by itself (no alarm, no out-of-memory end), within the memory budget.
void ExpectCheap(const TCliResult& r) {
  EXPECT_EQ(r.Signal, 0) << "ended by signal " << r.Signal << "\n" << r.Err;
  if (!test::AddressSanitizerBuild()) {
    EXPECT_LT(r.PeakMemoryKiB, kBudgetMiB << 10);
  }
  EXPECT_EQ(r.Err.find("bad_alloc"), std::string::npos) << r.Err;
}

const char* kNotRegular = "ist keine gewöhnliche Datei";

TEST_F(HostileInput, HugeTargetSizeAllocatesNoFrameForInfo) {
  // No address-space limit: the information needs no frame, whatever the machine could give.
  const std::string p = BigProject();
  const TCliResult r = RunCliLimited({"info", p}, TChildLimits{});
  ExpectCheap(r);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
}

TEST_F(HostileInput, FrameOfASizeTheMemoryCannotHoldIsRefused) {
  // Without the limit the frame would be computed: 4 GiB, and minutes under the sanitizer.
  if (test::AddressSanitizerBuild()) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  const std::string p = BigProject();
  const std::string out = Dir.File("frame.bmp");
  const TCliResult r = RunCliLimited({"frame", p, "--at", "1/2", "-o", out}, kCapped);
  ExpectCheap(r);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("Unzulässige Bildgröße"), std::string::npos) << r.Err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(HostileInput, DevicesAndPipesAreRefusedByName) {
  const std::string fifoProject = Fifo("fifo.qvp");
  const std::string fifoVideo = Fifo("fifo.avi");
  struct TCase {
    std::vector<std::string> Args;
    std::string Named;
  } cases[] = {
      {{"info", "/dev/zero"}, "/dev/zero"},
      {{"info", "/dev/urandom"}, "/dev/urandom"},
      {{"info", fifoProject}, fifoProject},
      {{"sequence", Sequence("zero.msq", {"/dev/zero"}), "-o", Dir.File("a.avi")}, "/dev/zero"},
      {{"sequence", Sequence("fifo.msq", {"fifo.qvp"}), "-o", Dir.File("b.avi")}, fifoProject},
      {{"convert", fifoVideo, "-o", Dir.File("c.avi")}, fifoVideo},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args[0] + " " + c.Args[1]);
    const TCliResult r = RunCliLimited(c.Args, kCapped);
    ExpectCheap(r);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find(c.Named), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find(kNotRegular), std::string::npos) << r.Err;
  }
}

TEST_F(HostileInput, PicturesThatAreNoFilesOrHugeAreNotRead) {
  ASSERT_EQ(::symlink("/dev/zero", Dir.File("zero.bmp").c_str()), 0);
  Fifo("fifo.bmp");
  {
    std::ofstream sparse(Dir.File("sparse.bmp"), std::ios::binary);
  }
  std::filesystem::resize_file(Dir.File("sparse.bmp"), uint64_t(3) << 30);
  // A BMP header that promises 100 x 100 pixels, then 900 MB of nothing.
  std::string header(54, '\0');
  header[0] = 'B', header[1] = 'M', header[10] = 54, header[14] = 40, header[18] = 100,
  header[22] = 100, header[26] = 1, header[28] = 24;
  Write("promise.bmp", header);
  std::filesystem::resize_file(Dir.File("promise.bmp"), uint64_t(900) << 20);
  struct TCase {
    std::string Picture, Reason;
  } cases[] = {
      {"zero.bmp", kNotRegular},
      {"fifo.bmp", kNotRegular},
      {"sparse.bmp", "kann nicht gelesen werden"},
      {"promise.bmp", ""},  // read as far as its header says: a black picture
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Picture);
    const std::string p = Project("p.qvp", {{"FN=anfang.bmp", "FN=" + c.Picture}});
    const TCliResult r = RunCliLimited({"info", p}, kCapped);
    ExpectCheap(r);
    if (!c.Reason.empty()) {
      EXPECT_NE(r.Err.find(Dir.File(c.Picture)), std::string::npos) << r.Err;
      EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << r.Err;
    } else {
      EXPECT_EQ(r.Err, "");
    }
  }
}

TEST_F(HostileInput, ProjectOfManySectionsLoads) {
  // Sections in falling order: each new one sorts before all others.
  std::string text = Example;
  for (int i = 200000; i > 0; --i) text += "[S" + std::to_string(i) + "]\nk=v\n";
  const TCliResult r = RunCliLimited({"info", Write("sections.qvp", text)}, kCapped);
  ExpectCheap(r);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find("320"), std::string::npos) << r.Out;
}

TEST_F(HostileInput, SequenceLimitsAreStated) {
  const std::vector<std::string> many(1000, "example.qvp");
  struct TCase {
    std::string Sequence, Reason;
  } cases[] = {
      {Sequence("many.msq", many), "enthält mehr als 100 Morphings"},
      {Sequence("bigbg.msq", {"example.qvp"}, 26000, 26000), "höchstens 16384 x 16384"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Sequence);
    const std::string out = Dir.File("seq.avi");
    const TCliResult r = RunCliLimited({"sequence", c.Sequence, "-o", out}, kCapped);
    ExpectCheap(r);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find(c.Sequence), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << r.Err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
}  // namespace qv
