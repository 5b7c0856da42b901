// SPDX-License-Identifier: GPL-3.0-or-later
#include "VideoOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "MorphError.h"
#include "MultiMorph.h"

namespace qv {

namespace {

// Default first part of every refusal message; CheckReplaceable passes its own lead instead.
const char* const kVideoFile = "Die Videodatei";

// Joins lead, file name and reason with carriage returns into the single text EMorphError
// receives; it never returns.
[[noreturn]] void Refuse(const std::string& fileName, const std::string& what,
                         const char* lead = kVideoFile) {
  throw EMorphError(std::string(lead) + "\r" + fileName + "\r" + what);
}

// The file that replacing target replaces: target itself, or the file its symbolic link
// names. Empty when there is no such file yet. Raises EMorphError (lead, target, why) when it
// may not be replaced.
std::string ReplacedFile(const std::string& target, const char* lead = kVideoFile) {
  struct stat st {};
  // lstat, not stat, so that a symbolic link is seen as a link and resolved below; only a missing
  // target (ENOENT) is accepted, meaning nothing will be replaced.
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    Refuse(target, "kann nicht geprüft werden: " + SystemErrorText(errno) + ".", lead);
  }
  std::string file = target;
  if (S_ISLNK(st.st_mode)) {
    char buf[PATH_MAX];
    // realpath follows the whole chain of links to an absolute path, and st then describes the
    // linked file, so the folder and regular-file checks below apply to that file; a dangling link
    // fails here.
    if (!::realpath(target.c_str(), buf) || ::stat(buf, &st) != 0)
      Refuse(target, "ist eine Verknüpfung, deren Ziel fehlt, und wird nicht überschrieben.",
             lead);
    file = buf;
  }
  if (S_ISDIR(st.st_mode)) Refuse(target, "ist ein Ordner und wird nicht überschrieben.", lead);
  if (!S_ISREG(st.st_mode))
    Refuse(target,
           "ist keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket) und wird nicht "
           "überschrieben.",
           lead);
  // AT_EACCESS checks write permission with the effective user and group, as the later open and
  // rename would see them.
  if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
    Refuse(target,
           "darf nicht geschrieben werden (" + SystemErrorText(errno) +
               ") und wird nicht überschrieben.",
           lead);
  return file;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // The trailing slash is kept so that FolderOf(path) + name gives a full path again; a bare name
  // yields an empty folder.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The hidden name of the new file beside path: ".NAME.PID-N.part.avi" (a video that a killed
// run leaves behind still opens as one), the name cut at its start (on a character boundary)
// when the whole would be longer than a name may be.
std::string TempNameBeside(const std::string& path, unsigned n) {
  const std::string suffix =
      "." + std::to_string(::getpid()) + "-" + std::to_string(n) + ".part.avi";
  std::string name = NameOf(path);
  // One byte is kept for the leading dot: with NAME_MAX 255 and suffix ".1234-7.part.avi" (16
  // bytes), 238 bytes of the name remain.
  const size_t room = NAME_MAX - 1 - suffix.size();
  if (name.size() > room) {
    size_t cut = name.size() - room;
    while (cut < name.size() && (uint8_t(name[cut]) & 0xC0) == 0x80) ++cut;
    name.erase(0, cut);
  }
  return FolderOf(path) + "." + name + suffix;
}

void SyncFolderOf(const std::string& path) {
  const std::string dir = FolderOf(path);
  // An empty folder means the current one; syncing the folder makes the rename lasting, and a
  // failure here is ignored because the file is already in place.
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void CheckReplaceable(const std::string& target, const char* lead) {
  ReplacedFile(target, lead);
}

std::string SystemErrorText(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case ENOSPC:
    case EDQUOT:
      return "der Datenträger ist voll";
    case EFBIG:
      return "die Datei wird zu groß";
    case ENAMETOOLONG:
      return "der Name ist zu lang";
    case ENOENT:
    case ENOTDIR:
      return "den Ordner gibt es nicht";
    case EROFS:
      return "der Datenträger ist schreibgeschützt";
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
      return "an seiner Stelle steht ein Ordner";
    case EIO:
      return "Ein-/Ausgabefehler";
    default:
      return "Systemfehler " + std::to_string(err);
  }
}

TVideoOutput::~TVideoOutput() {
  Discard();
}

int TVideoOutput::Begin(const std::string& target) {
  // Removes any unfinished file of an earlier Begin before a new one is started.
  Discard();
  FShown = target;
  const std::string replaced = ReplacedFile(target);
  // Renaming onto the resolved file replaces what a link names instead of the link itself.
  FTarget = replaced.empty() ? target : replaced;
  static unsigned counter = 0;
  int fd = -1;
  // The static counter keeps names distinct across outputs of one process; O_EXCL collisions
  // (EEXIST) are retried up to 100 times, and any other error stops at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    FTemp = TempNameBeside(FTarget, ++counter);
    fd = ::open(FTemp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    // errno is saved before clear and the message building can change it.
    const int err = errno;
    FTemp.clear();
    Refuse(target, "kann nicht angelegt werden: " + SystemErrorText(err) + ".");
  }
  struct stat old {};
  if (!replaced.empty() && ::stat(replaced.c_str(), &old) == 0) {
    // Owner and group only where the system permits it; the mode in any case.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)!::fchown(fd, uid_t(-1), old.st_gid);
    (void)!::fchmod(fd, old.st_mode & 0777);
  }
  return fd;
}

void TVideoOutput::Commit() {
  if (FTemp.empty()) return;
  try {
    // What stands at the target now must still be what may be replaced.
    const std::string replaced = ReplacedFile(FShown);
    if (!replaced.empty() && replaced != FTarget)
      Refuse(FShown, "wurde während des Schreibens durch eine andere Datei ersetzt.");
    // rename within one folder replaces the target in a single step, so readers see either the old
    // or the complete new file.
    if (::rename(FTemp.c_str(), FTarget.c_str()) != 0)
      Refuse(FShown, "kann nicht ersetzt werden: " + SystemErrorText(errno) + ".");
  } catch (const EMorphError&) {
    Discard();
    throw;
  }
  // Marks the file as committed, so Active answers false and Discard and the destructor no longer
  // unlink it.
  FTemp.clear();
  SyncFolderOf(FTarget);
}

void TVideoOutput::Discard() {
  if (FTemp.empty()) return;
  ::unlink(FTemp.c_str());
  FTemp.clear();
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  // Empty names never match; comparing device and inode also catches hard links and symbolic links
  // to one file.
  return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void CheckOutputIsNoInput(const std::string& output, const std::vector<std::string>& inputs) {
  // Stops at the first input that is the output.
  for (const std::string& input : inputs)
    if (IsSameFile(output, input))
      Refuse(output, "ist zugleich eine Eingabe (\"" + input + "\") und wird nicht überschrieben.");
}

std::vector<std::string> MorphingInputs(const TMorphing& m) {
  return {m.FileName(), m.Source1().SourceImageName(), m.Source2().SourceImageName(),
          m.BackGround().BGPictureName()};
}

std::vector<std::string> SequenceInputs(const TMultiMorph& mm) {
  std::vector<std::string> files = {mm.FileName(), mm.BackGround().BGPictureName()};
  for (const auto& member : mm.MorphList()) {
    const std::vector<std::string> own = MorphingInputs(*member);
    // Duplicate names are kept; they only cost extra comparisons.
    files.insert(files.end(), own.begin(), own.end());
  }
  return files;
}

}  // namespace qv
