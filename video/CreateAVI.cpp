// SPDX-License-Identifier: GPL-3.0-or-later
#include "CreateAVI.h"

#include <exception>
#include <filesystem>

#include "AVIFileWriter.h"
#include "Canvas.h"
#include "CompressorDialog.h"
#include "Dialogs.h"
#include "DibFormat.h"
#include "FFmpegSetup.h"
#include "MorphError.h"
#include "VideoEncoder.h"

namespace qv {

namespace {

// Messages for EMorphError; "\r" breaks a message into lines, as WriteFailureText also does.
const char* const kNotInitialised =
    "Konnte Frame nicht hinzufügen. \rAVI-Datei wurde noch nicht initialisiert.";
const char* const kFrameFailed = "Konnte Frame nicht hinzufügen";
const char* const kNotCreated =
    "Konnte AVI-Datei nicht schließen. AVI-Datei wurde noch nicht erstellt.";

// Asks for the file to write; false when the user cancels or refuses to overwrite.
bool AskForFile(std::string& fileName) {
  TFileDialog dlg;
  dlg.Kind = TFileDialogKind::Save;
  dlg.DefaultExt = "avi";
  dlg.Filter = "AVI-Dateien (*.avi)|*.avi";
  dlg.RefuseReadOnly = true;
  if (!Dialogs().ExecuteFileDialog(dlg)) return false;
  // With an error_code, exists() does not throw: a path it cannot check counts as absent, and no
  // overwrite question is asked.
  std::error_code ec;
  if (std::filesystem::exists(dlg.FileName, ec) &&
      !Dialogs().Confirm("\"" + dlg.FileName + "\" überschreiben?"))
    return false;
  fileName = dlg.FileName;
  return true;
}

}  // namespace

// The frame canvas is 24 bits per pixel from the start; OpenVideoStream sets that again before
// sizing it.
TAVICreator::TAVICreator() : FAVIBitmap(pf24bit) {}

TAVICreator::~TAVICreator() {
  if (FCreatorState != csWriting) return;
  // A count higher than the one recorded in CreateAVIFile means the writer is being destroyed
  // while an exception unwinds, so the new file is dropped rather than completed.
  if (std::uncaught_exceptions() > FUncaughtAtCreate) {
    Discard();
    return;
  }
  // A destructor is implicitly noexcept, so an EMorphError from CloseAVIFile must not escape it.
  try {
    CloseAVIFile(false);
  } catch (const EMorphError&) {
    // Closing has removed what it could not complete; nobody is left to tell.
  }
}

int32_t TAVICreator::Restricted(int32_t v) const {
  static constexpr int32_t kStep[] = {1, 2, 4, 8};
  // Rounds down to a multiple of the step; with rr8x8, 325 becomes 320, and any value below 8
  // becomes 0.
  return v / kStep[FResRestriction] * kStep[FResRestriction];
}

void TAVICreator::SetWidth(int32_t w) {
  if (w <= 0 || w == FWidth || FCreatorState == csWriting) return;
  FWidth = Restricted(w);
}

void TAVICreator::SetHeight(int32_t h) {
  if (h <= 0 || h == FHeight || FCreatorState == csWriting) return;
  FHeight = Restricted(h);
}

void TAVICreator::SetResRestriction(TResRestriction r) {
  if (r == FResRestriction) return;
  FResRestriction = r;
  FHeight = Restricted(FHeight);
  FWidth = Restricted(FWidth);
}

int32_t MaxVideoSide(TAVICodec codec) {
  constexpr int32_t kMaxFrameSide = 16384, kMaxMpeg4Side = 8191;
  return codec == vc_MPEG4 ? kMaxMpeg4Side : kMaxFrameSide;
}

std::string VideoSizeRefusal(int32_t width, int32_t height, TAVICodec codec) {
  const int32_t most = MaxVideoSide(codec);
  // With vc_MPEG4 a 9000 x 5000 video is refused (most is 8191); with any other codec it fits
  // (most is 16384).
  if (width <= most && height <= most) return {};
  return "Unzulässige Bildgröße: ein Video im Format \"" + AVICodecName(codec) + "\" ist " +
         "höchstens " + std::to_string(most) + " x " + std::to_string(most) +
         " Bildpunkte groß, nicht " + std::to_string(width) + " x " + std::to_string(height) + ".";
}

bool TAVICreator::CreateAVIFile(bool showCompressorDialog, TAVIStreamTypes aStreamTypes) {
  FFailureText.clear();
  FWorkFile = FFilename;
  try {
    // A dialog that raises is handled like a cancel: false, with FailureText left empty.
    if (FWorkFile.empty() && !AskForFile(FWorkFile)) return false;
  } catch (const EMorphError&) {
    return false;
  }
  InitFFmpegLibraries();
  FStreamTypes = aStreamTypes;
  FAVIFrameIndex = 0;
  // The state is set before anything can fail, so the CloseAVIFile(true) in the catch below passes
  // its own state check and drops the partly written file.
  FCreatorState = csWriting;
  FWriteFailed = false;
  FHasVideo = false;
  FUncaughtAtCreate = std::uncaught_exceptions();
  try {
    FFile = std::make_unique<TAVIFileWriter>();
    // The writer opens the path that FOutput.Begin returns for FWorkFile, not FWorkFile itself.
    FFile->Open(FOutput.Begin(FWorkFile));
    if (!FStreamTypes.Contains(av_video)) {
      if (!FFile->WriteHeaders(nullptr))
        throw EMorphError(WriteFailureText("Konnte AVI-Datei nicht erstellen."));
      return true;
    }
    OpenVideoStream(showCompressorDialog);
    // A cancelled codec choice has already closed the file in OpenVideoStream and returned
    // normally; the state is then csStopped, so the answer is false with an empty FailureText.
    return FCreatorState == csWriting;
  } catch (const std::exception& e) {
    FFailureText = e.what();
    CloseAVIFile(true);
    return false;
  }
}

void TAVICreator::OpenVideoStream(bool showCompressorDialog) {
  // Refused before the frame buffer is asked for: no codec takes a larger frame.
  const std::string tooLarge = VideoSizeRefusal(FWidth, FHeight, vc_Uncompressed);
  if (!tooLarge.empty()) throw EMorphError(tooLarge);
  FAVIBitmap.SetPixelFormat(pf24bit);
  FAVIBitmap.SetSize(FWidth, FHeight);
  // FBitmapSize is the byte count each encoded frame must reach in WriteFrame.
  FBitmapSize = uint32_t(FAVIBitmap.ImageSize());
  if (FAVIBitmap.Empty() || FFPS == 0) throw EMorphError("Konnte keinen AVI-Stream erzeugen.");

  // Reset, so that without the dialog the stream uses the default options.
  FAVIOptions = TAVICompressOptions{};
  if (showCompressorDialog && !CompressorDialog().Execute(FAVIOptions)) {
    CloseAVIFile(true);
    return;
  }
  // Checked again, because the codec now chosen can have a smaller limit than the uncompressed one
  // checked above.
  const std::string codecRefuses = VideoSizeRefusal(FWidth, FHeight, FAVIOptions.Codec);
  if (!codecRefuses.empty()) throw EMorphError(codecRefuses);
  TAVIVideoFormat format;
  format.FPS = FFPS;
  format.Width = FAVIBitmap.Width();
  format.Height = FAVIBitmap.Height();
  format.SuggestedBufferSize = FBitmapSize;
  TBitmapInfoHeader info = DibHeader(format.Width, format.Height);
  if (FAVIOptions.Codec == vc_Uncompressed) {
    format.Handler = FourCC("DIB ");
    // biCompression is 0 here, so DibHeaderBlock leaves biSize at 40 and the four bytes follow
    // outside the header.
    format.Format = DibHeaderBlock(info, std::vector<uint8_t>(4, 0));  // one colour entry
  } else {
    FEncoder = TVideoEncoder::Open(FAVIOptions, format.Width, format.Height, FFPS);
    if (!FEncoder) throw EMorphError("Konnte keinen komprimierten Stream erzeugen.");
    info.biCompression = AVICodecFourCC(FAVIOptions.Codec);
    format.Handler = info.biCompression;
    format.Compressed = true;
    // The encoder's extra data follows the header, and biSize counts it.
    format.Format = DibHeaderBlock(info, FEncoder->ExtraData());
  }
  if (!FFile->WriteHeaders(&format))
    throw EMorphError(WriteFailureText("AVIStreamSetFormat-Fehler"));
  FHasVideo = true;
}

void TAVICreator::WriteFrame(const uint8_t* bits, size_t size) {
  bool ok = FHasVideo;
  if (ok && FEncoder) {
    ok = size >= FBitmapSize &&
         FEncoder->Encode(bits, FAVIBitmap.RowBytes(), [this](const uint8_t* d, size_t n, bool k) {
           return FFile->WriteFrame(d, n, k);
         });
  } else if (ok) {
    // Uncompressed, every frame is written as it comes and marked as a key frame.
    ok = FFile->WriteFrame(bits, size, true);
  }
  if (!ok) {
    // Set only when a stream exists, so CloseAVIFile drops the file without raising the same
    // failure a second time; without a stream the message also leaves out the file details.
    FWriteFailed = FHasVideo;
    throw EMorphError(FHasVideo ? WriteFailureText(kFrameFailed) : kFrameFailed);
  }
  // The index advances only after a frame has been written successfully.
  ++FAVIFrameIndex;
}

void TAVICreator::AddAVIFrame(const TBitmap& graphic) {
  if (FCreatorState != csWriting) throw EMorphError(kNotInitialised);
  // The canvas is not cleared first: pixels outside graphic keep the previous frame's content.
  if (!FAVIBitmap.Empty()) FAVIBitmap.Canvas().Draw(0, 0, graphic);
  WriteFrame(FAVIBitmap.Bits(), FAVIBitmap.ImageSize());
}

void TAVICreator::AddDibFrame(const uint8_t* PDib, size_t dibSize) {
  if (FCreatorState != csWriting) throw EMorphError(kNotInitialised);
  TBitmapInfoHeader info;
  // The subtraction runs only after ReadDibHeader has confirmed dibSize >= 40. For example,
  // dibSize 100 with biSizeImage 80 leaves 60 pixel bytes, and the frame is refused.
  if (!ReadDibHeader(PDib, dibSize, info) || dibSize - DibHeaderSize < info.biSizeImage)
    throw EMorphError(kFrameFailed);
  WriteFrame(PDib + DibHeaderSize, info.biSizeImage);
}

std::string TAVICreator::WriteFailureText(const char* lead) const {
  const int err = FFile ? FFile->LastError() : 0;
  // For example: lead, a line break, the file path, and then the system's text for the writer's
  // last error, when there is one.
  return std::string(lead) + "\r" + FWorkFile + (err ? "\r" + SystemErrorText(err) : "");
}

bool TAVICreator::Finish() {
  bool ok = true;
  if (FEncoder)
    ok = FEncoder->Flush(
        [this](const uint8_t* d, size_t n, bool k) { return FFile->WriteFrame(d, n, k); });
  FEncoder.reset();
  // The writer's Finish runs first and so is always called, even after a failed flush; either
  // failure makes the result false.
  ok = FFile->Finish() && ok;
  return ok;
}

void TAVICreator::Discard() {
  // The encoder is released before the writer gives up the file.
  FEncoder.reset();
  if (FFile) FFile->Abandon();
  FFile.reset();
  FOutput.Discard();
}

void TAVICreator::CloseAVIFile(bool Delete) {
  if (FCreatorState != csWriting) throw EMorphError(kNotCreated);
  // The state changes before any step that can raise, so a second call raises kNotCreated and the
  // destructor does nothing more.
  FAVIBitmap.SetSize(0, 0);
  FCreatorState = csStopped;
  // A failure already reported by a frame is not raised a second time.
  if (Delete || FWriteFailed || !FFile) {
    Discard();
    return;
  }
  if (!Finish()) {
    // The text is built before Discard, because Discard resets FFile, whose LastError the text
    // reads.
    const std::string text = WriteFailureText(kFrameFailed);
    Discard();
    throw EMorphError(text);
  }
  // The writer is released before FOutput.Commit puts the new file in place of the one named.
  FFile.reset();
  FOutput.Commit();
}

}  // namespace qv
