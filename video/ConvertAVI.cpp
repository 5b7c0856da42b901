// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConvertAVI.h"

#include <cstring>

#include "AVIReader.h"
#include "CreateAVI.h"
#include "Dialogs.h"
#include "DibFormat.h"
#include "MorphError.h"
#include "VideoOutput.h"

namespace qv {

namespace {

// Copies a packed 24-bit DIB into bitmap; false when the DIB is not one or is too short.
bool CopyDib(const uint8_t* dib, size_t size, TBitmap& bitmap) {
  // Accepts only uncompressed, bottom-up (positive height) 24-bit DIBs, the layout TAVIReader
  // produces, so the pixel bytes copy straight into the bitmap.
  TBitmapInfoHeader info;
  if (!ReadDibHeader(dib, size, info) || info.biBitCount != 24 || info.biCompression != 0 ||
      info.biWidth <= 0 || info.biHeight <= 0)
    return false;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(info.biWidth, info.biHeight);
  if (size - DibHeaderSize < bitmap.ImageSize()) return false;
  std::memcpy(bitmap.Bits(), dib + DibHeaderSize, bitmap.ImageSize());
  return true;
}

}  // namespace

bool ConvertAVI(const std::string& source, const std::string& target,
                const TConvertProgress& progress) {
  // Runs before the reader and writer open anything, so a target that is the source is never
  // created.
  CheckOutputIsNoInput(target, {source});
  TAVIReader reader;
  TAVICreator writer;
  if (!reader.OpenAVIFile(source)) {
    Dialogs().ShowMessage(reader.ErrorMessage(), TMessagePlacement::MainWindow);
    return false;
  }
  // The first frame fixes the target's size; it stays cached in the reader, so GetFrame(0) in the
  // loop costs no second decode.
  const uint8_t* first = reader.GetFrame(0);
  TBitmapInfoHeader info;
  if (!first || !ReadDibHeader(first, reader.FrameSize(), info)) {
    Dialogs().ShowMessage("konnte ersten Frame nicht laden", TMessagePlacement::MainWindow);
    return false;
  }
  writer.SetWidth(info.biWidth);
  writer.SetHeight(info.biHeight);
  writer.SetFilename(target);
  if (!writer.CreateAVIFile(true, {av_video, av_audio})) {
    // Nothing is shown when FailureText is empty, as after a cancelled codec choice.
    if (!writer.FailureText().empty())
      Dialogs().ShowMessage(writer.FailureText(), TMessagePlacement::MainWindow);
    return false;
  }

  TBitmap frame(pf24bit);
  try {
    // The loop ends when GetFrame fails, which includes the end of the stream, or when a frame is
    // not a usable 24-bit DIB.
    for (int32_t n = 0;; ++n) {
      const uint8_t* dib = reader.GetFrame(n);
      if (!dib || !CopyDib(dib, reader.FrameSize(), frame)) break;
      writer.AddAVIFrame(frame);
      if (progress && progress(frame, n)) break;
    }
  } catch (...) {
    writer.CloseAVIFile(true);
    throw;
  }
  writer.CloseAVIFile(false);
  return true;
}

}  // namespace qv
