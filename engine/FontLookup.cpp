// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace qv {

namespace {

// Deleters that let the unique_ptr aliases below release fontconfig objects with fontconfig's own
// destroy functions, so every early return in FindFontFile frees what was created.
struct TConfigFree {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct TPatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using TConfig = std::unique_ptr<FcConfig, TConfigFree>;
using TPattern = std::unique_ptr<FcPattern, TPatternFree>;

// Views the string's bytes as fontconfig's character type without copying; the pointer is valid
// only as long as s is alive and unchanged.
const FcChar8* Text(const std::string& s) {
  return reinterpret_cast<const FcChar8*>(s.c_str());
}

// The match's file when it is a scalable font of exactly that family.
std::string FileOfFamily(FcPattern* match, const std::string& family) {
  FcChar8* found = nullptr;
  FcChar8* file = nullptr;
  FcBool scalable = FcFalse;
  // All three properties must be present, and the font must be scalable, or no file is returned.
  if (FcPatternGetString(match, FC_FAMILY, 0, &found) != FcResultMatch ||
      FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch ||
      FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
    return std::string();
  // FcFontMatch returns its closest font even for a family that is not installed, so this
  // case-insensitive name check keeps another family from standing in.
  if (FcStrCmpIgnoreCase(found, Text(family)) != 0) return std::string();
  return reinterpret_cast<const char*>(file);
}

}  // namespace

std::string FindFontFile(const std::string& family) {
  // A configuration of its own, read now: the process' environment (FONTCONFIG_FILE) counts,
  // and nothing stays loaded afterwards.
  const TConfig config(FcInitLoadConfigAndFonts());
  if (!config) return std::string();
  const TPattern pattern(FcPatternCreate());
  if (!pattern) return std::string();
  // The request asks for the family in regular weight, roman slant and scalable outlines.
  FcPatternAddString(pattern.get(), FC_FAMILY, Text(family));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // The configuration's rules, then the defaults, must be applied to the pattern before
  // FcFontMatch.
  if (!FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern)) return std::string();
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const TPattern match(FcFontMatch(config.get(), pattern.get(), &result));
  if (!match || result != FcResultMatch) return std::string();
  return FileOfFamily(match.get(), family);
}

}  // namespace qv
