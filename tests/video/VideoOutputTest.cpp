// SPDX-License-Identifier: GPL-3.0-or-later
// Where the writer puts a video: a new file beside the target that replaces it only when
// complete, outputs that are refused, and every failure leaving the old file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "CompressorDialog.h"
#include "CreateAVI.h"
#include "MorphError.h"
#include "VideoOutput.h"
#include "VideoTestTools.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Frames are 32 x 16 in 24 bits: 32 * 3 = 96 bytes per row is already a multiple of four, so each
// frame holds 32 * 16 * 3 = 1536 bytes.
constexpr int W = 32, H = 16;
// Content of the file that stands at the target before writing; the tests compare it byte for byte
// afterwards to show that the old file was not touched.
const std::string kOld = "the old video, which must survive";

// Frame n of the test picture sequence, so neighbouring frames differ; the bytes are copied in the
// bottom-up, four-byte-padded row layout that TestFrame produces.
TBitmap Frame(int n) {
  TBitmap b(pf24bit);
  b.SetSize(W, H);
  const auto bits = test::TestFrame(W, H, n);
  std::memcpy(b.Bits(), bits.data(), bits.size());
  return b;
}

// A writer of W x H frames for file, opened.
bool Open(TAVICreator& c, const std::string& file) {
  c.SetResRestriction(rrAny);
  c.SetWidth(W);
  c.SetHeight(H);
  c.SetFilename(file);
  // The result is false when the output is refused, and FailureText then holds the message.
  return c.CreateAVIFile(false, {av_video});
}

void WriteFrames(TAVICreator& c, int count) {
  // Frames 0 .. count-1 in order; a frame that throws ends the loop, which the size-limit test
  // relies on to see how far writing got.
  for (int n = 0; n < count; ++n) c.AddAVIFrame(Frame(n));
}

using test::ErrorOf;

// The old file of kOld with mode 0640.
std::string OldFile(const test::TTempDir& dir, const std::string& name) {
  const std::string file = dir.File(name);
  std::ofstream(file, std::ios::binary) << kOld;
  // Mode 0640 is set so that the first test can see whether the finished video takes over the old
  // file's mode.
  fs::permissions(file, fs::perms(0640));
  return file;
}

TEST(VideoOutput, TheVideoTakesTheOldFilesPlaceOnlyWhenCompleteAndKeepsItsMode) {
  test::TTempDir dir;
  const std::string file = OldFile(dir, "clip.avi");
  TAVICreator c;
  ASSERT_TRUE(Open(c, file)) << c.FailureText();
  WriteFrames(c, 4);
  // After frames were added, the target still holds the old bytes, because writing goes to a
  // separate file.
  EXPECT_EQ(test::ReadBytes(file), kOld) << "while writing";
  ASSERT_EQ(test::HiddenFiles(dir).size(), 1u);
  const std::string temp = test::HiddenFiles(dir)[0];
  // rfind at position 0 is a prefix test: the temporary name is a dot, then the target's name,
  // then a further part.
  EXPECT_EQ(temp.rfind(".clip.avi.", 0), 0u) << temp;
  c.CloseAVIFile(false);

  // Closing moves the temporary file onto the target, so no hidden file is left.
  EXPECT_TRUE(test::HiddenFiles(dir).empty());
  const test::TProbe probe = test::Probe(file);
  EXPECT_EQ(probe.Packets, 4);
  EXPECT_EQ(probe.Width, W);
  // ffmpeg must decode all four frames, which checks more than the packet count does.
  EXPECT_EQ(test::DecodeWithFFmpeg(file, W, H).size(), 4u);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
}

TEST(VideoOutput, ALinkStaysALinkAndTheFileItNamesGetsTheVideo) {
  test::TTempDir dir;
  fs::create_directory(dir.File("videos"));
  const std::string real = OldFile(dir, "videos/real.avi"), link = dir.File("link.avi");
  // The link holds a relative target, resolved from the link's own folder; after writing it must
  // still read exactly the same text.
  fs::create_symlink("videos/real.avi", link);
  {
    TAVICreator c;
    ASSERT_TRUE(Open(c, link)) << c.FailureText();
    WriteFrames(c, 2);
    c.CloseAVIFile(false);
  }
  // Had the new file been renamed onto the link path, the link would be a plain file here.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "videos/real.avi");
  EXPECT_EQ(test::Probe(real).Packets, 2);
  EXPECT_TRUE(test::HiddenFiles(dir).empty());
}

// Outputs that are no regular file are refused before anything is written, and stay.
TEST(VideoOutput, FoldersDevicesPipesSocketsAndBrokenLinksAreRefused) {
  test::TTempDir dir;
  // One kind of output: how to make it at the path, the refusal text expected after the file name,
  // and a check that it is as it was.
  struct TCase {
    std::string name;
    std::function<void(const std::string&)> make;
    std::string refusal;
    std::function<bool(const std::string&)> unchanged;
  };
  // Shared refusal for pipes, devices and sockets; the link to /dev/null gets it too, because the
  // link is followed to a character device.
  const std::string notRegular =
      "ist keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket) und wird nicht "
      "überschrieben.";
  // For the broken link, the check also makes sure that the missing folder of its target was not
  // created.
  const std::vector<TCase> cases = {
      {"ordner.avi",
       [](const std::string& f) {
         // A file inside the folder lets the check see that the folder was neither removed nor
         // emptied.
         fs::create_directory(f);
         std::ofstream(f + "/inhalt.txt") << "inhalt";
       },
       "ist ein Ordner und wird nicht überschrieben.",
       [](const std::string& f) { return test::ReadBytes(f + "/inhalt.txt") == "inhalt"; }},
      {"pipe.avi", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
       notRegular, [](const std::string& f) { return fs::is_fifo(f); }},
      {"null.avi", [](const std::string& f) { fs::create_symlink("/dev/null", f); }, notRegular,
       [](const std::string& f) {
         return fs::is_symlink(f) && fs::read_symlink(f) == "/dev/null" &&
                fs::is_character_file("/dev/null");
       }},
      {"socket.avi",
       [](const std::string& f) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         // sun_path needs room for the path and its terminating zero, so the path must be strictly
         // shorter than the array.
         ASSERT_LT(f.size(), sizeof addr.sun_path);
         std::strcpy(addr.sun_path, f.c_str());
         // Binding creates the socket file at the path; the file stays on disk after close.
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         ::close(s);
       },
       notRegular, [](const std::string& f) { return fs::is_socket(f); }},
      {"weg.avi", [](const std::string& f) { fs::create_symlink("fehlt/ziel.avi", f); },
       "ist eine Verknüpfung, deren Ziel fehlt, und wird nicht überschrieben.",
       [&](const std::string& f) { return fs::is_symlink(f) && !fs::exists(dir.File("fehlt")); }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string file = dir.File(k.name);
    // Each case uses a new writer on a new path in the same folder, so HiddenFiles also covers
    // what earlier cases might have left.
    k.make(file);
    TAVICreator c;
    EXPECT_FALSE(Open(c, file));
    // Message parts are separated by carriage returns: a fixed lead, the full path, then the
    // reason.
    EXPECT_EQ(c.FailureText(), "Die Videodatei\r" + file + "\r" + k.refusal);
    EXPECT_EQ(c.CreatorState(), csStopped);
    EXPECT_TRUE(k.unchanged(file));
    EXPECT_TRUE(test::HiddenFiles(dir).empty());
  }
}

// Ends writing each way that must leave the old file alone.
TEST(VideoOutput, CancelDeleteAndAnErrorPassingThroughLeaveTheOldFile) {
  test::TTempDir dir;
  const std::string file = OldFile(dir, "clip.avi");
  {
    TFixedCompressorDialog cancel = TFixedCompressorDialog::Cancelling();
    TCompressorDialogScope scope(cancel);
    TAVICreator c;
    c.SetFilename(file);
    // Cancelling the codec choice returns false with an empty failure text, so a cancel is not
    // reported as an error.
    EXPECT_FALSE(c.CreateAVIFile(true, {av_video}));
    EXPECT_EQ(c.FailureText(), "");
  }
  EXPECT_EQ(test::ReadBytes(file), kOld) << "codec choice cancelled";
  {
    TAVICreator c;
    ASSERT_TRUE(Open(c, file));
    WriteFrames(c, 3);
    // With true the frames written are thrown away, and the target keeps its old bytes.
    c.CloseAVIFile(true);
  }
  EXPECT_EQ(test::ReadBytes(file), kOld) << "closed with Delete";
  // The writer goes out of scope while the exception unwinds, and its destructor is expected to
  // discard the new file rather than complete it.
  try {
    TAVICreator c;
    ASSERT_TRUE(Open(c, file));
    WriteFrames(c, 3);
    throw EMorphError("Fehler im Test");
  } catch (const EMorphError&) {
  }
  EXPECT_EQ(test::ReadBytes(file), kOld) << "writer destroyed by an error";
  {
    TAVICreator c;
    ASSERT_TRUE(Open(c, file));
    // Leaving the scope normally is the counterpart: the destructor completes the video, so 3
    // packets replace the old content.
    WriteFrames(c, 3);
  }
  EXPECT_EQ(test::Probe(file).Packets, 3) << "destroyed without an error: completed";
  EXPECT_TRUE(test::HiddenFiles(dir).empty());
}

// The file size limit of the process makes writes fail as a full disk does; the signal that
// comes with it is ignored meanwhile.
class TFileSizeLimit {
 public:
  // SIGXFSZ is ignored before the limit drops, so a write past the limit fails with an error
  // instead of the signal ending the test process.
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the hard limit stays as it was, which lets the destructor
    // raise the soft limit again.
    rlimit limit = FOld;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the old handler, so no write can pass the lowered limit while
  // SIGXFSZ is back at its previous handling.
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldSignal);
  }

 private:
  // The limits as they were before, read in the constructor and written back in the destructor.
  rlimit FOld{};
  // The handler SIGXFSZ had before, as std::signal returned it.
  void (*FOldSignal)(int);
};

TEST(VideoOutput, AFailedWriteNamesTheFileAndLeavesTheOldOne) {
  test::TTempDir dir;
  const std::string file = OldFile(dir, "clip.avi");
  TAVICreator c;
  std::string error;
  {
    ASSERT_TRUE(Open(c, file));
    TFileSizeLimit limit(8 * 1024);  // headers and a few frames of 1.5 KB
    // ErrorOf ends at the first frame that throws, so AVIFrameIndex tells how many frames got in
    // before the limit.
    error = ErrorOf([&] { WriteFrames(c, 20); });
    // The expected range is 1 to 19: some frames fit into 8 KiB, but 20 frames of 1536 bytes each
    // (30720 bytes) cannot.
    EXPECT_GT(c.AVIFrameIndex(), 0);
    EXPECT_LT(c.AVIFrameIndex(), 20);
  }
  // The message joins the frame failure, the path and the cause with carriage returns.
  EXPECT_EQ(error, "Konnte Frame nicht hinzufügen\r" + file + "\rdie Datei wird zu groß");
  // The limit is gone by now, and closing after a failed frame must throw nothing, because the
  // failure was already reported.
  EXPECT_EQ(ErrorOf([&] { c.CloseAVIFile(false); }), "") << "reported once, by the frame";
  EXPECT_EQ(test::ReadBytes(file), kOld);
  EXPECT_TRUE(test::HiddenFiles(dir).empty());
}

TEST(VideoOutput, ATargetReplacedByAFolderWhileWritingStays) {
  test::TTempDir dir;
  const std::string file = dir.File("clip.avi");
  TAVICreator c;
  ASSERT_TRUE(Open(c, file));
  WriteFrames(c, 2);
  // A folder takes the target path after the writer was opened; on close the writer has to notice
  // it instead of renaming over it.
  fs::create_directory(file);
  std::ofstream(file + "/inhalt.txt") << "inhalt";
  EXPECT_EQ(ErrorOf([&] { c.CloseAVIFile(false); }),
            "Die Videodatei\r" + file + "\rist ein Ordner und wird nicht überschrieben.");
  EXPECT_EQ(test::ReadBytes(file + "/inhalt.txt"), "inhalt");
  EXPECT_TRUE(test::HiddenFiles(dir).empty());
}

TEST(VideoOutput, ANameTooLongForTheNewFileIsShortened) {
  test::TTempDir dir;
  const std::string name = std::string(250, 'x') + ".avi";  // 254 bytes, the most a name has
  const std::string file = OldFile(dir, name);
  TAVICreator c;
  // The temporary name (a dot, the target name, then more) would pass the 255-byte name limit of
  // common Linux file systems, so the writer has to use a shorter one.
  ASSERT_TRUE(Open(c, file)) << c.FailureText();
  WriteFrames(c, 1);
  c.CloseAVIFile(false);
  EXPECT_EQ(test::Probe(file).Packets, 1);
  EXPECT_TRUE(test::HiddenFiles(dir).empty());
}

TEST(VideoOutput, SameFileIsFoundThroughLinks) {
  test::TTempDir dir;
  const std::string a = dir.File("a.avi"), hard = dir.File("hard.avi"), soft = dir.File("soft.avi");
  std::ofstream(a) << "a";
  fs::create_hard_link(a, hard);
  fs::create_symlink("a.avi", soft);
  // b.avi gets the same content as a.avi, so the third check shows that file identity is compared,
  // not content.
  std::ofstream(dir.File("b.avi")) << "a";
  EXPECT_TRUE(IsSameFile(a, hard));
  EXPECT_TRUE(IsSameFile(soft, a));
  EXPECT_FALSE(IsSameFile(a, dir.File("b.avi")));
  // A file that does not exist never counts as the same as an existing one.
  EXPECT_FALSE(IsSameFile(a, dir.File("new.avi")));
  // The empty entry is passed over and b.avi does not match, but hard.avi does; the message quotes
  // that matching input.
  EXPECT_EQ(ErrorOf([&] {
              CheckOutputIsNoInput(soft, {"", dir.File("b.avi"), hard});
            }),
            "Die Videodatei\r" + soft + "\rist zugleich eine Eingabe (\"" + hard +
                "\") und wird nicht überschrieben.");
}

}  // namespace
}  // namespace qv
