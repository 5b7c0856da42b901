// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's start-up and shut-down around the main window's run.
#pragma once

#include <string>

class QTranslator;
class QWidget;

namespace qv {

// Opens the settings store, runs the main window with the command-line arguments, and frees
// (and so saves) the settings after the window is gone. Answers the exit code.
int RunEditor(int argc, char** argv);

// "--help" or "--version" among the arguments: prints the usage or the version on standard
// output and answers 0, before any window or display is needed. Answers -1 otherwise.
int EditorInfoOption(int argc, char** argv);

// Opens the settings store of the process. Answers what the user should be told about its
// file, empty when nothing: a file that cannot be read (the editor then runs without settings
// and leaves the file alone) or a line that did not decode.
std::string OpenEditorSettings();
// Installs Qt's own German texts (file and colour dialogs, standard buttons) into the running
// application, which owns them; nullptr when they are not installed (qt6-translations-l10n).
QTranslator* InstallQtTranslations();

// Shows text in an information box once the event loop runs with window up; nothing for an
// empty text.
void ReportWhenShown(QWidget& window, const std::string& text);

}  // namespace qv
