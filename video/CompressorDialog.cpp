// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompressorDialog.h"

namespace qv {

namespace {
// Keeps every preset; SetCompressorDialog(nullptr) falls back to it, so CompressorDialog() always
// has an object to return.
TFixedCompressorDialog gKeepPreset;
ICompressorDialog* gCompressorDialog = &gKeepPreset;
}  // namespace

ICompressorDialog& CompressorDialog() {
  return *gCompressorDialog;
}

ICompressorDialog* SetCompressorDialog(ICompressorDialog* d) {
  ICompressorDialog* previous = gCompressorDialog;
  gCompressorDialog = d ? d : &gKeepPreset;
  return previous;
}

TFixedCompressorDialog TFixedCompressorDialog::Cancelling() {
  TFixedCompressorDialog d;
  d.FCancel = true;
  return d;
}

// Counts the call and records the preset even when cancelling; a set FAnswer replaces the preset.
bool TFixedCompressorDialog::Execute(TAVICompressOptions& options) {
  ++FCalls;
  FLastPreset = options;
  if (FCancel) return false;
  if (FAnswer) options = *FAnswer;
  return true;
}

}  // namespace qv
