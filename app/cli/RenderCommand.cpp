// SPDX-License-Identifier: GPL-3.0-or-later
// quorvel-cli render: the whole video of a project with its own settings; the codec comes
// from the command line instead of the project's codec dialog.
#include <iostream>

#include "CliCommands.h"
#include "CliProgress.h"
#include "CliSupport.h"
#include "CompressorDialog.h"
#include "Morph.h"
#include "MorphError.h"
#include "RenderMorph.h"

namespace qv::cli {

// Returns kExitError when the user stopped the render, after naming how many frames went into the
// output file, and kExitOk when it finished; a failed render instead raises EMorphError, with the
// caller's failure text when it is non-empty, else the host's reason, else a general message.
int RunVideoRender(const TCliArgs& args, const TAVICompressOptions& options, int64_t totalFrames,
                   const std::function<bool(TCliRenderHost&)>& render,
                   const std::function<std::string()>& failure) {
  const std::string out = args.Value("-o");
  TFixedCompressorDialog codec(options);
  TCompressorDialogScope codecScope(codec);
  TInterruptScope interrupt;
  TCliRenderHost host(ShowProgress(args), totalFrames);
  bool done = false;
  // The progress bar is finished on both paths, so it is closed even when the render raises; the
  // exception is then passed on unchanged.
  try {
    done = render(host);
  } catch (...) {
    host.Bar().Finish();
    throw;
  }
  host.Bar().Finish();
  if (host.FStopped) {
    std::cerr << "Abgebrochen: " << host.FramesWritten() << " Bilder in \"" << out
              << "\" geschrieben." << std::endl;
    return kExitError;
  }
  if (!done) {
    if (failure)
      if (const std::string text = failure(); !text.empty()) throw EMorphError(text);
    // Used when the caller gave no failure text or it was empty.
    throw EMorphError(host.NotOpenedReason().empty() ? "Konnte AVI-Datei nicht erstellen."
                                                     : host.NotOpenedReason());
  }
  return kExitOk;
}

int RunRenderCommand(const TCliArgs& args) {
  CheckVideoName(args.Value("-o"));
  const TAVICompressOptions options = CompressOptionsOf(args);
  TMorphing m;
  LoadCompleteProject(args.Positionals[0], m);
  m.SetShowCompressDialog(true);
  // The sum is taken in 64 bits; for example, 10 still images at the start, 50 morph frames and 10
  // at the end give 72 frames for the progress bar.
  const int64_t total =
      int64_t(m.StillImagesAtStart()) + m.FramesMorph() + m.StillImagesAtEnd() + 2;
  return RunVideoRender(args, options, total, [&](TCliRenderHost& host) {
    return RenderMorphAVI(host, m, args.Value("-o"));
  });
}

}  // namespace qv::cli
