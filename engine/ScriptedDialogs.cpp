// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedDialogs.h"

#include <stdexcept>

namespace qv {

// SetDialogs returns the implementation it replaces, which is kept to be put back in the
// destructor, so nested instances must end in reverse order.
TScriptedDialogs::TScriptedDialogs() : FPrevious(SetDialogs(this)) {}
TScriptedDialogs::~TScriptedDialogs() { SetDialogs(FPrevious); }

std::vector<std::string> TScriptedDialogs::Texts(TKind kind) const {
  std::vector<std::string> out;
  // Texts of one kind, in the order they were shown.
  for (const auto& s : FShown)
    if (s.Kind == kind) out.push_back(s.Text);
  return out;
}

void TScriptedDialogs::ShowInformation(const std::string& text) {
  FShown.push_back({TKind::Information, text});
}
void TScriptedDialogs::ShowMessage(const std::string& text, TMessagePlacement) {
  FShown.push_back({TKind::Message, text});
}
void TScriptedDialogs::ShowError(const std::string& text) {
  FShown.push_back({TKind::Error, text});
}

TSaveAnswer TScriptedDialogs::AskSave(const std::string& text) {
  FShown.push_back({TKind::SaveQuestion, text});
  // The question is recorded before the check, so an unscripted one still shows in Shown when the
  // logic_error is thrown.
  if (FSaveAnswers.empty()) throw std::logic_error("unscripted save question: " + text);
  TSaveAnswer a = FSaveAnswers.front();
  FSaveAnswers.pop_front();
  return a;
}

// AskYesNo and Confirm share the one queue that QueueYesNo fills, taking answers in call order
// whichever of them asks.
bool TScriptedDialogs::NextBool(const char* what) {
  if (FBoolAnswers.empty()) throw std::logic_error(std::string("unscripted ") + what);
  bool a = FBoolAnswers.front();
  FBoolAnswers.pop_front();
  return a;
}

bool TScriptedDialogs::AskYesNo(const std::string& text) {
  FShown.push_back({TKind::YesNo, text});
  return NextBool("question");
}

bool TScriptedDialogs::Confirm(const std::string& text) {
  FShown.push_back({TKind::Confirm, text});
  return NextBool("confirmation");
}

bool TScriptedDialogs::ExecuteFileDialog(TFileDialog& dlg) {
  FShown.push_back({TKind::File, dlg.Title});
  // The dialog is kept as it was passed in, before any name is filled in.
  FFileDialogs.push_back(dlg);
  if (FFileAnswers.empty()) throw std::logic_error("unscripted file dialog: " + dlg.Title);
  std::string name = FFileAnswers.front();
  FFileAnswers.pop_front();
  // An empty queued name cancels the dialog and leaves dlg.FileName unchanged.
  if (name.empty()) return false;
  dlg.FileName = name;
  return true;
}

bool TScriptedDialogs::ChooseColor(TColor& color) {
  FShown.push_back({TKind::Color, ""});
  if (FColorAnswers.empty()) throw std::logic_error("unscripted colour dialog");
  auto [ok, c] = FColorAnswers.front();
  FColorAnswers.pop_front();
  // On a cancel the colour is left as it was.
  if (ok) color = c;
  return ok;
}

}  // namespace qv
