// SPDX-License-Identifier: GPL-3.0-or-later
// quorvel-cli convert: an existing video written again frame by frame with the chosen codec.
#include <iostream>

#include "CliCommands.h"
#include "CliProgress.h"
#include "CliSupport.h"
#include "CompressorDialog.h"
#include "ConvertAVI.h"
#include "MorphError.h"

namespace qv::cli {

int RunConvertCommand(const TCliArgs& args) {
  const std::string out = args.Value("-o");
  CheckVideoName(out);
  const TAVICompressOptions options = CompressOptionsOf(args);
  // The options chosen on the command line take the place of the compressor dialog while
  // codecScope lives.
  TFixedCompressorDialog codec(options);
  TCompressorDialogScope codecScope(codec);
  TInterruptScope interrupt;
  // Total 0: the converter does not announce a frame count, so only the count is shown.
  TProgressBar bar(ShowProgress(args), 0);
  int32_t written = 0;
  const int shownBefore = CliDialogs().MessagesShown();
  bool done = false;
  try {
    // frameNr counts from 0, so written is the number of frames done; the callback answers true
    // once Ctrl+C was pressed.
    done = ConvertAVI(args.Positionals[0], out, [&](const TBitmap&, int32_t frameNr) {
      written = frameNr + 1;
      bar.Update(written);
      return TInterruptScope::Interrupted();
    });
  } catch (...) {
    // Ends the bar line before rethrowing, so the error text starts on a line of its own.
    bar.Finish();
    throw;
  }
  bar.Finish();
  if (!done) {
    // The converter already explained the failure through the dialogs, so nothing more is printed.
    if (CliDialogs().MessagesShown() != shownBefore) throw EReported();
    throw EMorphError("Konnte AVI-Datei nicht erstellen.");
  }
  // A stopped run still made a file; it reports how many frames it holds and exits with 1.
  if (TInterruptScope::Interrupted()) {
    std::cerr << "Abgebrochen: " << written << " Bilder in \"" << out << "\" geschrieben."
              << std::endl;
    return kExitError;
  }
  return kExitOk;
}

}  // namespace qv::cli
