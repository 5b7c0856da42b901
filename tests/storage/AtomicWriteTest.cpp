// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file as a whole: what the old file was besides its bytes (mode, group, its other
// names) survives, long names work, files the user may not write are refused, and the
// leftovers of a killed writer go.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>

#include "AtomicWrite.h"
#include "Morph.h"
#include "MorphError.h"
#include "TestFiles.h"
#include "WriteFaults.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A failing stat is reported with the file name but still returns the zeroed struct, so the
// comparisons that follow fail instead of reading garbage.
struct stat Stat(const std::string& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st;
}

// The message WriteFileAtomic raised, "" when it wrote.
std::string WriteMessage(const std::string& file, const std::string& bytes) {
  // Only EMorphError is caught; any other exception leaves the test.
  try {
    WriteFileAtomic(file, bytes);
    return {};
  } catch (const EMorphError& e) {
    return e.what();
  }
}

size_t EntryCount(const std::string& folder) {
  // Counts every entry of the folder, hidden ones too, which is how the tests see a temporary file
  // left behind.
  return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The ids the tests use for nobody and nogroup; they are only used when running as root.
constexpr gid_t kNogroup = 65534;
constexpr uid_t kNobody = 65534;

TEST(AtomicWrite, ModeOwnerGroupAndHardLinksSurvive) {
  test::TTempDir dir;
  const std::string file = dir.Path("p.qvp"), other = dir.Path("zweiter-name.qvp");
  test::WriteFile(file, "alt");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  // Changing the owner needs root, so owner and group are set and checked only then; mode and
  // links are checked for every user.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(file.c_str(), kNobody, kNogroup), 0);
  }
  // The new content is longer than the old, so a replacement that kept the old length or mode
  // would show.
  WriteFileAtomic(file, "neu und länger");
  // Masking with 07777 keeps the permission bits together with setuid, setgid and sticky, and
  // drops the file-type bits.
  EXPECT_EQ(Stat(file).st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(Stat(file).st_uid, kNobody);
    EXPECT_EQ(Stat(file).st_gid, kNogroup);
  }
  // A second name for the same inode; writing through either name must keep the two names on one
  // inode.
  ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
  WriteFileAtomic(other, "über den zweiten Namen");
  EXPECT_EQ(test::ReadFile(file), "über den zweiten Namen");
  // Same inode and two links: the write did not replace the second name with a new file that has
  // one link.
  EXPECT_EQ(Stat(file).st_ino, Stat(other).st_ino);
  EXPECT_EQ(Stat(file).st_nlink, 2u);
  WriteFileAtomic(file, "kurz");
  EXPECT_EQ(test::ReadFile(other), "kurz");
  EXPECT_EQ(Stat(other).st_mode & 07777, 0640u);
  // Only the two names remain; no temporary file is left in the folder.
  EXPECT_EQ(EntryCount(dir.Path()), 2u);
}

// Writing in place, after the temporary copy: a failure there still leaves the old bytes under
// both names, and no temporary file.
TEST(AtomicWrite, AFileWithSeveralNamesKeepsItsBytesWhenWritingInPlaceFails) {
  test::TTempDir dir;
  const std::string file = dir.Path("p.qvp"), other = dir.Path("zweiter-name.qvp");
  test::WriteFile(file, "alter Inhalt");
  ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
  // 5000 bytes, so the disk-full fault below can leave room for one copy but not for two.
  const std::string bytes(5000, 'n');
  const std::vector<std::function<void()>> faults = {
      [] { InjectWriteFailure(TWriteStep::Open, 2, EACCES); },
      [] { InjectWriteFailure(TWriteStep::Write, 2, EIO); },
      [] { InjectWriteFailure(TWriteStep::Sync, 2, EIO); },
      [&] { InjectDiskFull(bytes.size() + 100); },  // room for the copy, not for both
  };
  // Each fault is armed inside its own TWriteFaultScope, so one fault does not carry over to the
  // next round.
  for (const auto& arm : faults) {
    TWriteFaultScope scope;
    arm();
    // Any failure must reach the caller as an EMorphError with a message.
    EXPECT_NE(WriteMessage(other, bytes), "");
    EXPECT_EQ(test::ReadFile(file), "alter Inhalt");
    // The failed write must leave both names on the old inode with their old bytes and no leftover
    // entry.
    EXPECT_EQ(Stat(file).st_nlink, 2u);
    EXPECT_EQ(EntryCount(dir.Path()), 2u);
  }
}

TEST(AtomicWrite, NamesUpToTheLimitSave) {
  test::TTempDir dir;
  // Full lengths including ".qvp": 232 and 250 lie below 255, and 255 is the longest single name
  // that Linux file systems commonly accept.
  for (size_t length : {232u, 250u, 255u}) {
    const std::string file = dir.Path(std::string(length - 4, 'n') + ".qvp");
    TMorphing m;
    m.NewProject("", 20, 10);
    m.SaveToFile(file);
    EXPECT_EQ(m.FileName(), file);
    EXPECT_FALSE(m.Modified());
    m.SetModified(true);
    // Saving again with the modified flag set goes through the replacement path on a name that now
    // exists.
    m.SaveToFile(file);  // replacing it, too
    EXPECT_TRUE(fs::exists(file));
  }
  // Three project files and no temporary file: replacing a file with a 255-character name must not
  // leave a temporary one behind.
  EXPECT_EQ(EntryCount(dir.Path()), 3u);
  // 256 characters is one past that limit, so WriteFileAtomic must refuse it with the message
  // below.
  const std::string tooLong = dir.Path(std::string(256, 'n'));
  EXPECT_EQ(WriteMessage(tooLong, "x"), "Die Datei \r" + tooLong +
                                            "\rkann nicht gespeichert werden:\r"
                                            "Der Dateiname ist zu lang.");
}

// Runs f in a child process as the user nobody when we are root (as ourselves otherwise); the
// child's answer comes back through a pipe.
std::string AsUnprivileged(const std::function<std::string()>& f) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // Supplementary groups first, then the group, then the user: after setresuid the process no
    // longer has the right to change its groups.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(kNogroup, kNogroup, kNogroup) != 0 ||
         ::setresuid(kNobody, kNobody, kNobody) != 0))
      ::_exit(2);
    // Failed gtest expectations inside f happen in the child and are lost; only the returned
    // string reaches the parent.
    const std::string answer = f();
    const bool ok = ::write(fds[1], answer.data(), answer.size()) == ssize_t(answer.size());
    ::_exit(ok ? 0 : 3);
  }
  ::close(fds[1]);
  std::string answer;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) answer.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  // A child that could not drop privileges or write its answer fails here, even if the string
  // matched.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return answer;
}

TEST(AtomicWrite, AReadOnlyProjectOrFolderIsRefusedForAnUnprivilegedUser) {
  test::TTempDir dir;
  // The temporary folder must be open to nobody, so that a refusal can only come from the file's
  // own mode.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  const std::string readOnly = dir.Path("nur-lesen.qvp");
  test::WriteFile(readOnly, "[Project]\r\nType=ZuntMorphing\r\n");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  fs::create_directories(dir.Path("gesperrt"));
  const std::string inLocked = dir.Path("gesperrt/p.qvp");
  test::WriteFile(inLocked, "alt");
  // The file itself is writable by anyone; only the locked folder's 0555 mode can cause the
  // refusal below.
  ASSERT_EQ(::chmod(inLocked.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.Path("gesperrt").c_str(), 0555), 0);
  const std::string noPermission =
      "\rkann nicht gespeichert werden:\rKeine Berechtigung zum Schreiben.";
  EXPECT_EQ(AsUnprivileged([&] {
              TMorphing m;
              m.NewProject("", 20, 10);
              try {
                m.SaveToFile(readOnly);
                return std::string("gespeichert");
              } catch (const EMorphError& e) {
                return std::string(e.what());
              }
            }),
            "Die Datei \r" + readOnly + noPermission);
  EXPECT_EQ(AsUnprivileged([&] { return WriteMessage(inLocked, "neu"); }),
            "Die Datei \r" + inLocked + noPermission);
  EXPECT_EQ(test::ReadFile(readOnly), "[Project]\r\nType=ZuntMorphing\r\n");
  EXPECT_EQ(test::ReadFile(inLocked), "alt");
  // Only p.qvp remains in the locked folder, so the refused write left no temporary file there.
  EXPECT_EQ(EntryCount(dir.Path("gesperrt")), 1u);
}

TEST(AtomicWrite, PipesDevicesAndLinksIntoNothingAreRefused) {
  test::TTempDir dir;
  const std::string fifo = dir.Path("pipe.qvp"), toNull = dir.Path("null.bmp"),
                    dangling = dir.Path("weg.qvp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  // A link to a device and a link into a missing folder: both must be refused, as the FIFO is.
  fs::create_symlink("/dev/null", toNull);
  fs::create_symlink(dir.Path("gibt-es-nicht/x.qvp"), dangling);
  for (const std::string& file : {fifo, toNull, dangling}) {
    EXPECT_EQ(WriteMessage(file, "x"),
              "Die Datei \r" + file +
                  "\rkann nicht gespeichert werden:\rSie ist keine gewöhnliche Datei (ein Gerät, "
                  "eine Pipe, ein Socket oder eine Verknüpfung ins Leere).");
    TMorphing m;  // the project save refuses before it reads the old file
    m.NewProject("", 20, 10);
    EXPECT_THROW(m.SaveToFile(file), EMorphError);
  }
  // After the refusals each special entry is still what it was, not replaced by a regular file.
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(toNull));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(EntryCount(dir.Path()), 3u);
}

// A file of our temporary naming with the given process id, last written age seconds ago.
std::string TempFile(const test::TTempDir& dir, pid_t pid, time_t age) {
  char name[64];
  // For process id 0x1234 this gives ".qv00001234000000abcdef.tmp": 8 hex digits of the id, then
  // 12 of a fixed value.
  std::snprintf(name, sizeof name, ".qv%08x%012x.tmp", unsigned(pid), 0xabcdefu);
  const std::string file = dir.Path(name);
  test::WriteFile(file, "halb");
  if (age > 0) {
    // Access and modification time are both set back by age seconds; an age of 0 keeps the time of
    // writing.
    const timespec times[2] = {{std::time(nullptr) - age, 0}, {std::time(nullptr) - age, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }
  return file;
}

TEST(AtomicWrite, LeftoversOfAKilledWriterGoAtTheNextSave) {
  test::TTempDir dir;
  // The child exits at once and is reaped, so its process id belongs to no running process
  // afterwards.
  const pid_t gone = ::fork();  // a process id that is surely free afterwards
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string stale = TempFile(dir, gone, 3600);
  // Written just now, so its age must keep it even if its process id happens to be free; our own
  // id is avoided.
  const std::string fresh = TempFile(dir, gone + 1 == ::getpid() ? gone + 2 : gone + 1, 0);
  // The parent of the test process still runs, so its file must stay however old it is.
  const std::string running = TempFile(dir, ::getppid(), 3600);  // its writer still runs
  // A name outside the ".qv...tmp" pattern stays, whatever it contains.
  const std::string foreign = dir.Path(".p.qvp.1234-1-1600000000.tmp");
  test::WriteFile(foreign, "fremd");
  // The save itself triggers the cleanup; only the stale file of the dead process may go.
  WriteFileAtomic(dir.Path("p.qvp"), "neu");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(foreign));
}

}  // namespace
}  // namespace qv
