// SPDX-License-Identifier: GPL-3.0-or-later
// What quorvel-cli does with the files it writes: outputs that are refused and stay as they
// were, outputs that are inputs, and the exit code 1 whenever the output would not be what the
// project asks for. Cases that need an unprivileged user run the program as nobody.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "CliRun.h"
#include "ExampleProject.h"
#include "VideoTestTools.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::ExampleProject;
using test::RunCli;
using test::TChanges;

const std::string kOld = "the old output, which must survive";

// A project of four transition frames, quick to render.
ExampleProject Quick(TChanges changes = {}) {
  changes.push_back({"FrameCount=50", "FrameCount=4"});
  return ExampleProject(changes);
}

std::string WriteOld(const std::string& file) {
  std::ofstream(file, std::ios::binary) << kOld;
  return file;
}

// A sequence file of the example project beside it.
std::string WriteSequence(const ExampleProject& p, const std::string& text) {
  const std::string file = p.Dir.File("reise.msq");
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

const std::string kOneMember =
    "[$Project]\r\nType=ZuntMorphSeq\r\nBGWidth=320\r\nBGHeight=240\r\n\r\n"
    "[00]\r\nMorph=example.qvp\r\nFrameCount=2\r\n\r\n";

// Each video command, and the frame export, with an output that is no regular file: exit 1
// with a message naming it, and the output as it was (a pipe without a reader must not make
// the program wait).
TEST(CliOutput, FoldersPipesAndDevicesAreRefusedAndStay) {
  ExampleProject p = Quick();
  const std::string source = p.Dir.File("source.avi");
  ASSERT_EQ(RunCli({"render", p.Project, "-o", source}).ExitCode, 0);
  const std::string sequence = WriteSequence(p, kOneMember);
  const std::string folder = p.Dir.File("ordner.avi"), pipe = p.Dir.File("pipe.avi"),
                    device = p.Dir.File("null.avi");
  fs::create_directory(folder);
  fs::create_directory(folder + ".bmp");
  WriteOld(folder + "/inhalt.avi");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((pipe + ".bmp").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", device);
  const std::vector<std::vector<std::string>> commands = {
      {"render", p.Project}, {"convert", source}, {"sequence", sequence}};
  for (const auto& command : commands) {
    for (const std::string& out : {folder, pipe, device}) {
      std::vector<std::string> args = command;
      args.insert(args.end(), {"-o", out});
      SCOPED_TRACE(command[0] + " -o " + out);
      const auto r = RunCli(args);
      EXPECT_EQ(r.ExitCode, 1) << r.Err;
      EXPECT_NE(r.Err.find("Die Videodatei\n" + out + "\n"), std::string::npos) << r.Err;
    }
  }
  for (const std::string& out : {folder, pipe}) {
    const auto r = RunCli({"frame", p.Project, "--at", "1/2", "-o", out + ".bmp"});
    EXPECT_EQ(r.ExitCode, 1) << r.Err;
    EXPECT_NE(r.Err.find("Die Bilddatei\n" + out + ".bmp\n"), std::string::npos) << r.Err;
  }
  EXPECT_EQ(test::ReadBytes(folder + "/inhalt.avi"), kOld);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(fs::is_fifo(pipe + ".bmp"));
  EXPECT_TRUE(fs::is_directory(folder + ".bmp"));
  EXPECT_TRUE(fs::is_symlink(device));
  EXPECT_TRUE(test::HiddenFiles(p.Dir).empty());
}

// The output is one of the inputs by device and inode, also through links: refused before
// anything is written.
TEST(CliOutput, AnOutputIsNeverOneOfTheInputs) {
  ExampleProject p = Quick();
  const std::string source = p.Dir.File("source.avi");
  ASSERT_EQ(RunCli({"render", p.Project, "-o", source}).ExitCode, 0);
  const std::string sourceBytes = test::ReadBytes(source);
  const std::string picture = p.Dir.File("anfang.bmp");
  const std::string pictureBytes = test::ReadBytes(picture);
  const std::string projectBytes = test::ReadBytes(p.Project);
  fs::create_hard_link(source, p.Dir.File("hard.avi"));
  fs::create_symlink("anfang.bmp", p.Dir.File("bild.avi"));
  fs::create_symlink("example.qvp", p.Dir.File("projekt.avi"));
  const std::string sequence = WriteSequence(p, kOneMember);
  const std::vector<std::vector<std::string>> cases = {
      {"convert", source, "-o", source},
      {"convert", source, "-o", p.Dir.File("hard.avi")},
      {"render", p.Project, "-o", p.Dir.File("bild.avi")},
      {"render", p.Project, "-o", p.Dir.File("projekt.avi")},
      {"sequence", sequence, "-o", p.Dir.File("projekt.avi")},
      {"frame", p.Project, "--at", "1/2", "-o", picture},
      {"blend", p.Project, "--at", "1/2", "-o", picture},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const auto r = RunCli(args);
    EXPECT_EQ(r.ExitCode, 1) << r.Err;
    EXPECT_NE(r.Err.find("ist zugleich eine Eingabe"), std::string::npos) << r.Err;
  }
  EXPECT_EQ(test::ReadBytes(source), sourceBytes);
  EXPECT_EQ(test::ReadBytes(picture), pictureBytes);
  EXPECT_EQ(test::ReadBytes(p.Project), projectBytes);
  EXPECT_TRUE(test::HiddenFiles(p.Dir).empty());
}

TEST(CliOutput, ANameThatIsClearlyNoVideoIsWrongUsage) {
  ExampleProject p = Quick();
  const std::string projectBytes = test::ReadBytes(p.Project);
  const std::string sequence = WriteSequence(p, kOneMember);
  for (const std::string name : {"example.qvp", "reise.msq", "bild.jpg", "bild.PNG", "b.gif"}) {
    for (const std::string& input : {p.Project, sequence}) {
      const std::string command = input == p.Project ? "render" : "sequence";
      SCOPED_TRACE(command + " -o " + name);
      const auto r = RunCli({command, input, "-o", p.Dir.File(name)});
      EXPECT_EQ(r.ExitCode, 2) << r.Err;
      EXPECT_NE(r.Err.find("Das Video wird als .avi geschrieben, nicht als \"" + p.Dir.File(name) +
                           "\"."),
                std::string::npos)
          << r.Err;
    }
  }
  EXPECT_EQ(RunCli({"convert", p.Dir.File("x.avi"), "-o", p.Dir.File("x.bmp")}).ExitCode, 2);
  EXPECT_EQ(test::ReadBytes(p.Project), projectBytes);
  EXPECT_FALSE(fs::exists(p.Dir.File("bild.jpg")));
}

// Projects whose output would not be what they ask for: exit 1 with a message naming the
// file, and the old output untouched. `info` still reports such a project with exit 0.
TEST(CliOutput, AMissingOrUnusablePictureOrBackgroundIsAnError) {
  struct TCase {
    std::string name;
    TChanges changes;
    std::function<void(const test::TTempDir&)> prepare;
    std::string message;  // with the folder of the project in front of the file
  };
  const std::vector<TCase> cases = {
      {"start picture missing",
       {},
       [](const test::TTempDir& d) { fs::remove(d.File("anfang.bmp")); },
       "Das Anfangsbild\n$anfang.bmp\nfehlt; es wird nichts geschrieben."},
      {"end picture damaged",
       {},
       [](const test::TTempDir& d) { std::ofstream(d.File("ende.bmp")) << "BM kaputt"; },
       "ende.bmp\nist beschädigt oder unvollständig."},
      {"picture of a format that is no picture",
       {{"FN=ende.bmp", "FN=ende.emf"}},
       [](const test::TTempDir& d) { fs::copy_file(d.File("ende.bmp"), d.File("ende.emf")); },
       "ende.emf\nkann nicht als Bild verwendet werden."},
      {"background picture missing",
       {{"withBG=0", "withBG=1"},
        {"BGType=0", "BGType=1"},
        {"BGColor=0", "BGColor=0\r\nBGPict=hg.png"}},
       [](const test::TTempDir&) {},
       "Das Hintergrundbild\n$hg.png\nfehlt; es wird nichts geschrieben."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExampleProject p = Quick(c.changes);
    c.prepare(p.Dir);
    std::string message = c.message;
    if (message.find('$') != std::string::npos)
      message.replace(message.find('$'), 1, p.Dir.File(""));
    const std::string video = WriteOld(p.Dir.File("morph.avi")),
                      frame = WriteOld(p.Dir.File("frame.bmp"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", p.Project, "-o", video},
          std::vector<std::string>{"frame", p.Project, "--at", "1/2", "-o", frame}}) {
      const auto r = RunCli(args);
      EXPECT_EQ(r.ExitCode, 1) << args[0] << ": " << r.Err;
      EXPECT_NE(r.Err.find(message), std::string::npos) << args[0] << ": " << r.Err;
    }
    EXPECT_EQ(test::ReadBytes(video), kOld);
    EXPECT_EQ(test::ReadBytes(frame), kOld);
    EXPECT_EQ(RunCli({"info", p.Project}).ExitCode, 0);
  }
}

TEST(CliOutput, ASequenceWithAMemberLeftOutIsAnErrorAndWritesNothing) {
  ExampleProject p = Quick();
  const std::string sequence =
      WriteSequence(p, kOneMember + "[01]\r\nMorph=weg.qvp\r\nSubSeq=2\r\n\r\n");
  const std::string out = WriteOld(p.Dir.File("reise.avi"));
  const auto r = RunCli({"sequence", sequence, "-o", out});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("2. weg: keine lesbare Morphing-Datei"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("Die Sequenz\n" + sequence +
                       "\nwurde nicht vollständig geladen; es wird nichts geschrieben."),
            std::string::npos)
      << r.Err;
  EXPECT_EQ(test::ReadBytes(out), kOld);
}

// A sequence without a background size (no settings, or never confirmed) is composed on the
// size of its largest member, with the members visible, not black at 320 x 240.
TEST(CliOutput, ASequenceWithoutBackgroundSizeTakesTheLargestMembersSize) {
  ExampleProject p = Quick();
  std::string larger = test::ReadBytes(p.Project);
  for (const auto& [from, to] :
       TChanges{{"TargetW=320", "TargetW=400"}, {"TargetH=240", "TargetH=304"}})
    larger.replace(larger.find(from), from.size(), to);
  std::ofstream(p.Dir.File("gross.qvp"), std::ios::binary) << larger;
  const std::string sequence =
      WriteSequence(p,
                    "[$Project]\r\nType=ZuntMorphSeq\r\n\r\n"
                    "[00]\r\nMorph=example.qvp\r\nFrameCount=2\r\nSubSeq=1\r\n\r\n"
                    "[01]\r\nMorph=gross.qvp\r\nFrameCount=2\r\nSubSeq=2\r\n\r\n");
  const std::string out = p.Dir.File("reise.avi");
  const auto r = RunCli({"sequence", sequence, "-o", out});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const test::TProbe probe = test::Probe(out);
  EXPECT_EQ(probe.Width, 400);
  EXPECT_EQ(probe.Height, 304);
  EXPECT_EQ(probe.Rate, "25/1");
  const auto frames = test::DecodeWithFFmpeg(out, 400, 304);
  ASSERT_EQ(frames.size(), 1u + 2 + 1 + 2);
  size_t lit = 0;
  for (uint8_t b : frames[0]) lit += b != 0;
  EXPECT_GT(lit, frames[0].size() / 2) << "the first frame shows the members";
}

// Folders shared with other users: a file of another user and a write-protected file of one's
// own are not replaced, and a folder without write permission gets no file. The program runs
// as nobody; the files are root's unless said otherwise.
TEST(CliOutput, FilesTheUserMayNotWriteStay) {
  if (!test::CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
  ExampleProject p = Quick();
  fs::permissions(p.Dir.Path(), fs::perms(0755));
  for (const char* f : {"example.qvp", "anfang.bmp", "ende.bmp"})
    fs::permissions(p.Dir.File(f), fs::perms(0644));
  const std::string shared = p.Dir.File("geteilt"), own = p.Dir.File("eigen");
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms(0777));
  fs::create_directory(own);
  ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
  const std::string foreign = WriteOld(shared + "/fremd.avi");
  fs::permissions(foreign, fs::perms(0644));
  const std::string locked = WriteOld(own + "/gesperrt.avi");
  ASSERT_EQ(::chown(locked.c_str(), 65534, 65534), 0);
  fs::permissions(locked, fs::perms(0444));
  const std::string closed = p.Dir.File("neu.avi");

  for (const std::string& out : {foreign, locked}) {
    const auto r = test::RunCliAsNobody({"render", p.Project, "-o", out});
    EXPECT_EQ(r.ExitCode, 1) << r.Err;
    EXPECT_NE(r.Err.find("Die Videodatei\n" + out +
                         "\ndarf nicht geschrieben werden (keine Berechtigung) und wird nicht "
                         "überschrieben."),
              std::string::npos)
        << r.Err;
    EXPECT_EQ(test::ReadBytes(out), kOld);
  }
  const auto r = test::RunCliAsNobody({"render", p.Project, "-o", closed});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_NE(
      r.Err.find("Die Videodatei\n" + closed + "\nkann nicht angelegt werden: keine Berechtigung."),
      std::string::npos)
      << r.Err;
  EXPECT_FALSE(fs::exists(closed));
  const auto mine = test::RunCliAsNobody({"render", p.Project, "-o", own + "/neu.avi"});
  EXPECT_EQ(mine.ExitCode, 0) << "the user's own folder still works: " << mine.Err;
  EXPECT_EQ(test::Probe(own + "/neu.avi").Packets, 1 + 4 + 1 + 2);
}

}  // namespace
}  // namespace qv
