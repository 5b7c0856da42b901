// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliCommands.h"

namespace qv::cli {

namespace {

// Shared by every command that lists it; being required, ParseArgs refuses those commands without
// -o before their Run is called.
const TOptionDef kOutput{"-o", true, true};
const TOptionDef kCodec{"--codec", true, false};
const TOptionDef kQuality{"--quality", true, false};
// A flag: it takes no value, and "--quiet=..." is a usage error.
const TOptionDef kQuiet{"--quiet", false, false};
// Required, so frame and blend fail at parsing when no position is given.
const TOptionDef kAt{"--at", true, true};

}  // namespace

const std::vector<TCliCommand>& CliCommands() {
  // Built once on the first call; the returned reference and the pointers FindCommand hands out
  // stay valid until the program ends.
  static const std::vector<TCliCommand> commands = {
      {"render",
       "render PROJEKT.qvp -o VIDEO.avi [--codec none|mjpeg|ffv1|h264|mpeg4] [--quality 1..100] "
       "[--quiet]",
       "das ganze Video mit den Einstellungen des Projekts schreiben",
       {kOutput, kCodec, kQuality, kQuiet},
       1,
       RunRenderCommand},
      {"frame",
       "frame PROJEKT.qvp --at ZÄHLER/NENNER -o BILD.bmp|BILD.jpg [--field even|odd|both] "
       "[--composed]",
       "ein Zwischenbild berechnen und speichern",
       {kAt, kOutput, {"--field", true, false}, {"--composed", false, false}},
       1,
       RunFrameCommand},
      {"blend",
       "blend PROJEKT.qvp --at P/M -o BILD.bmp",
       "die beiden Bildausschnitte ohne Netz überblenden und speichern",
       {kAt, kOutput},
       1,
       RunBlendCommand},
      {"info",
       "info PROJEKT.qvp [--json]",
       "Größe, Einstellungen, Punkte, Dreiecke und Bilder des Projekts zeigen",
       {{"--json", false, false}},
       1,
       RunInfoCommand},
      {"convert",
       "convert QUELLE.avi -o VIDEO.avi [--codec none|mjpeg|ffv1|h264|mpeg4] [--quality 1..100] "
       "[--quiet]",
       "ein AVI-Video Bild für Bild neu schreiben",
       {kOutput, kCodec, kQuality, kQuiet},
       1,
       RunConvertCommand},
      {"sequence",
       "sequence SEQUENZ.msq -o VIDEO.avi [--codec none|mjpeg|ffv1|h264|mpeg4] [--quality 1..100] "
       "[--quiet]",
       "das Video einer Morphingsequenz mit ihren Einstellungen schreiben",
       {kOutput, kCodec, kQuality, kQuiet},
       1,
       RunSequenceCommand},
  };
  // The order of the entries is the order of the lines in UsageText.
  return commands;
}

// Exact, case-sensitive match on the command name; nullptr for any other word.
const TCliCommand* FindCommand(const std::string& name) {
  for (const TCliCommand& c : CliCommands())
    if (c.Name == name) return &c;
  return nullptr;
}

std::string UsageText() {
  std::string s = "Aufruf:\n";
  // One synopsis line per command, in table order.
  for (const TCliCommand& c : CliCommands()) s += "  quorvel-cli " + c.Synopsis + "\n";
  s += "  quorvel-cli --help | --version\n\nBefehle:\n";
  for (const TCliCommand& c : CliCommands()) {
    std::string name = c.Name;
    // Pads the name with spaces, or cuts it, to exactly 10 characters so the descriptions line up
    // in one column.
    name.resize(10, ' ');
    s += "  " + name + c.Description + "\n";
  }
  // Lists the same exit codes as kExitOk, kExitError and kExitUsage.
  s += "\nMeldungen erscheinen auf der Standardfehlerausgabe. Rückgabewert: 0 fertig, 1 Fehler "
       "oder\nmit Strg+C abgebrochen, 2 falscher Aufruf.\n";
  return s;
}

}  // namespace qv::cli
