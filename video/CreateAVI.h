// SPDX-License-Identifier: GPL-3.0-or-later
// The AVI writer: one video stream of 24-bit frames, uncompressed or through a codec, written
// frame by frame. Calling order: construct; set FPS, Width, Height, Filename; CreateAVIFile;
// AddAVIFrame once per frame; CloseAVIFile(false); destroy. One writer serves one file.
//
// The frames go into a new file beside the file named (TVideoOutput), which takes its place
// when the file is closed complete; after a failure or a cancel only that new file is removed,
// and the file named stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "Bitmap.h"
#include "CompressOptions.h"
#include "VideoOutput.h"

namespace qv {

class TAVIFileWriter;
class TVideoEncoder;

enum TResRestriction : uint8_t { rrAny, rr2x2, rr4x4, rr8x8 };
enum TAVICreatorState : uint8_t { csStopped, csWriting };
enum TAVIStreamType : uint8_t { av_video, av_audio, av_text };

// A set of stream kinds, written {av_video, av_audio}.
class TAVIStreamTypes {
 public:
  constexpr TAVIStreamTypes() = default;
  constexpr TAVIStreamTypes(std::initializer_list<TAVIStreamType> types) {
    for (TAVIStreamType t : types) FBits |= uint8_t(1u << t);
  }
  constexpr bool Contains(TAVIStreamType t) const { return (FBits >> t) & 1u; }

 private:
  uint8_t FBits = 0;
};

// The largest width and height a video written with codec can have: what its encoder accepts
// (MPEG-4 Part 2 stores 13 bits, libx264 takes 16384), and for every codec no more than a
// frame of 16384 x 16384, whose uncompressed bytes still fit into one part of the file.
int32_t MaxVideoSide(TAVICodec codec);
// The message for a video size above MaxVideoSide(codec); empty when the size fits.
std::string VideoSizeRefusal(int32_t width, int32_t height, TAVICodec codec);

class TAVICreator {
 public:
  TAVICreator();
  // Completes a file still open and puts it in place; when the writer is destroyed by an
  // error passing through, the file is removed instead.
  ~TAVICreator();
  TAVICreator(const TAVICreator&) = delete;
  TAVICreator& operator=(const TAVICreator&) = delete;

  uint8_t FPS() const { return FFPS; }
  void SetFPS(uint8_t fps) { FFPS = fps; }
  // The setters ignore values <= 0, the current value, and any change while writing; the value
  // stored is reduced to the granularity of ResRestriction.
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t w);
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t h);
  const std::string& Filename() const { return FFilename; }
  void SetFilename(const std::string& fn) { FFilename = fn; }
  TResRestriction ResRestriction() const { return FResRestriction; }
  // Stores a new granularity and reduces the current width and height to it.
  void SetResRestriction(TResRestriction r);

  TAVICreatorState CreatorState() const { return FCreatorState; }
  // Number of the next frame to write.
  int32_t AVIFrameIndex() const { return FAVIFrameIndex; }
  // The file written: Filename, or the one chosen in the save dialog.
  const std::string& WorkFile() const { return FWorkFile; }
  // The codec settings of the video stream (uncompressed unless the codec choice changed them).
  const TAVICompressOptions& CompressOptions() const { return FAVIOptions; }
  // Why the last CreateAVIFile answered false after the file was opened; empty otherwise.
  const std::string& FailureText() const { return FFailureText; }

  // Opens the file and prepares the video stream; true when frames can be written. Without a
  // Filename a save dialog asks for the file (and whether to overwrite it); with
  // showCompressorDialog the codec choice of CompressorDialog() is offered. Never raises: every
  // failure, and every cancel, answers false (the new file is removed, the file named stays).
  // A file that may not be replaced (a folder, a device, a pipe, one the user may not write)
  // is refused with a FailureText naming it.
  bool CreateAVIFile(bool showCompressorDialog, TAVIStreamTypes aStreamTypes);
  // Draws graphic at (0, 0) onto the frame canvas (cut at the right and bottom, the rest kept
  // from the frame before) and appends the canvas as the next frame.
  void AddAVIFrame(const TBitmap& graphic);
  // Appends a packed device-independent bitmap of dibSize bytes (40-byte header, then its
  // pixels): its biSizeImage pixel bytes are written as they are.
  void AddDibFrame(const uint8_t* PDib, size_t dibSize);
  // Ends writing: completes the file and puts it in the place of the file named. With Delete,
  // or after a frame could not be written, the new file is removed instead and the file named
  // stays as it was. Raises EMorphError naming the file when completing or replacing fails.
  void CloseAVIFile(bool Delete);

 private:
  int32_t Restricted(int32_t v) const;
  void OpenVideoStream(bool showCompressorDialog);
  void WriteFrame(const uint8_t* bits, size_t size);
  bool Finish();
  void Discard();
  std::string WriteFailureText(const char* lead) const;

  TBitmap FAVIBitmap;
  int32_t FAVIFrameIndex = 0;
  TVideoOutput FOutput;
  std::unique_ptr<TAVIFileWriter> FFile;
  std::unique_ptr<TVideoEncoder> FEncoder;
  bool FHasVideo = false;
  bool FWriteFailed = false;
  uint32_t FBitmapSize = 0;
  std::string FWorkFile;
  std::string FFilename;
  uint8_t FFPS = 25;
  int32_t FWidth = 320;
  int32_t FHeight = 240;
  TResRestriction FResRestriction = rr8x8;
  TAVICreatorState FCreatorState = csStopped;
  TAVICompressOptions FAVIOptions;
  TAVIStreamTypes FStreamTypes;
  std::string FFailureText;
  int FUncaughtAtCreate = 0;
};

}  // namespace qv
