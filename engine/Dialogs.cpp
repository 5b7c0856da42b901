// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dialogs.h"

#include <iostream>

namespace qv {

namespace {
TStderrDialogs gStderrDialogs;
// The stderr implementation is in place until SetDialogs installs another.
IDialogs* gDialogs = &gStderrDialogs;

void PrintToStderr(const char* kind, const std::string& text) {
  std::cerr << kind << MessageLinesToNewlines(text) << std::endl;
}
}  // namespace

IDialogs& Dialogs() { return *gDialogs; }

IDialogs* SetDialogs(IDialogs* d) {
  IDialogs* previous = gDialogs;
  // Passing nullptr restores the stderr implementation, so Dialogs() always has an object to refer
  // to.
  gDialogs = d ? d : &gStderrDialogs;
  return previous;
}

std::string MessageLinesToNewlines(const std::string& text) {
  std::string out = text;
  // Each "\r" becomes "\n" one for one, so the text keeps its length.
  for (char& c : out)
    if (c == '\r') c = '\n';
  return out;
}

void TStderrDialogs::ShowInformation(const std::string& text) { PrintToStderr("", text); }
void TStderrDialogs::ShowMessage(const std::string& text, TMessagePlacement) {
  PrintToStderr("", text);
}
void TStderrDialogs::ShowError(const std::string& text) { PrintToStderr("Fehler: ", text); }
TSaveAnswer TStderrDialogs::AskSave(const std::string& text) {
  PrintToStderr("", text);
  // Without anyone to ask, the save question is cancelled, and the yes/no questions below answer
  // no.
  return TSaveAnswer::Cancel;
}
bool TStderrDialogs::AskYesNo(const std::string& text) {
  PrintToStderr("", text);
  return false;
}
bool TStderrDialogs::Confirm(const std::string& text) {
  PrintToStderr("", text);
  return false;
}
bool TStderrDialogs::ExecuteFileDialog(TFileDialog&) { return false; }
bool TStderrDialogs::ChooseColor(TColor&) { return false; }

}  // namespace qv
