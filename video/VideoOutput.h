// SPDX-License-Identifier: GPL-3.0-or-later
// The file a video goes to. The frames are written into a new file beside the target, which
// takes the target's place only when the video is complete; until then, and after a failure
// or a cancel, the target stays as it was. Only a regular file that the user may write is
// replaced (through a symbolic link, the file it names); folders, devices, pipes and sockets
// are refused before anything is written, and so is an output that is one of the inputs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qv {

class TMorphing;
class TMultiMorph;

class TVideoOutput {
 public:
  TVideoOutput() = default;
  // Removes the new file when it was neither committed nor discarded.
  ~TVideoOutput();
  TVideoOutput(const TVideoOutput&) = delete;
  TVideoOutput& operator=(const TVideoOutput&) = delete;

  // Checks that target may be replaced and creates the new file beside it, with the mode (and,
  // where permitted, the owner and group) of the file it replaces. Answers the open descriptor
  // of the new file, which the caller closes. Raises EMorphError naming target otherwise.
  int Begin(const std::string& target);
  // Puts the new file, closed and complete, in the target's place. Raises EMorphError naming
  // the target when that fails; the new file is removed then and the target stays.
  void Commit();
  // Removes the new file; the target stays as it was.
  void Discard();

  bool Active() const { return !FTemp.empty(); }
  // The new file while it is written.
  const std::string& TempName() const { return FTemp; }

 private:
  std::string FTarget;  // the file replaced, symbolic links followed
  std::string FShown;   // the target as the caller named it
  std::string FTemp;
};

// Raises EMorphError (lead, target, why) unless target is missing or a regular file, also
// through a symbolic link, that the user may write: the checks of TVideoOutput for an output
// written elsewhere.
void CheckReplaceable(const std::string& target, const char* lead);
// A short German reason for a system error number ("keine Berechtigung", "Datenträger voll").
std::string SystemErrorText(int err);

// Whether both names lead to the same existing file (same device and inode, through links).
bool IsSameFile(const std::string& a, const std::string& b);
// Raises EMorphError naming output when it is the same file as one of inputs.
void CheckOutputIsNoInput(const std::string& output, const std::vector<std::string>& inputs);
// The files a morphing reads: its project, its two pictures and its background picture.
std::vector<std::string> MorphingInputs(const TMorphing& m);
// The files a sequence reads: its own file, its background picture and every member's files.
std::vector<std::string> SequenceInputs(const TMultiMorph& mm);

}  // namespace qv
