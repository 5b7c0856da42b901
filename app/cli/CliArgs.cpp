// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliArgs.h"

#include <algorithm>
#include <charconv>

namespace qv::cli {

// Answers a copy of the stored value, or fallback when the option was never set; a flag that was
// given answers its stored empty string.
std::string TCliArgs::Value(const std::string& name, const std::string& fallback) const {
  auto it = FValues.find(name);
  return it == FValues.end() ? fallback : it->second;
}

namespace {

// Linear search by exact name including the dashes; answers nullptr for an unknown name, else a
// pointer into defs that stays valid as long as defs does.
const TOptionDef* FindOption(const std::vector<TOptionDef>& defs, const std::string& name) {
  auto it = std::find_if(defs.begin(), defs.end(),
                         [&](const TOptionDef& s) { return s.Name == name; });
  return it == defs.end() ? nullptr : &*it;
}

// A lone "-" does not count as an option, so it is taken as a positional argument.
bool LooksLikeOption(const std::string& a) {
  return a.size() > 1 && a[0] == '-';
}

}  // namespace

TCliArgs ParseArgs(const std::vector<std::string>& args, const std::vector<TOptionDef>& defs,
                   size_t positionals) {
  TCliArgs out;
  // Once set by "--", every later argument is positional, a second "--" included.
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || !LooksLikeOption(a)) {
      out.Positionals.push_back(a);
      continue;
    }
    // Checked only after LooksLikeOption, since "--" passes that test too.
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // For "--codec=ffv1" eq is 7 and name is "--codec"; without '=' eq is npos and substr takes
    // the whole argument as the name.
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const TOptionDef* def = FindOption(defs, name);
    if (!def) throw EUsage("Unbekannte Option: " + name);
    // A flag is stored with an empty value; "--quiet=x" is refused rather than ignored.
    if (!def->TakesValue) {
      if (eq != std::string::npos) throw EUsage("Die Option " + name + " hat keinen Wert.");
      out.Set(name, "");
    } else if (eq != std::string::npos) {
      // "--codec=" stores an empty value without consuming the next argument.
      out.Set(name, a.substr(eq + 1));
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value even when it starts with a dash, so "-o --quiet"
      // sets -o to "--quiet".
      out.Set(name, args[++i]);
    } else {
      throw EUsage("Der Option " + name + " fehlt ihr Wert.");
    }
  }
  // Checked after the loop so that a required option may appear anywhere among the arguments.
  for (const TOptionDef& s : defs)
    if (s.Required && !out.Has(s.Name)) throw EUsage("Die Option " + s.Name + " fehlt.");
  if (out.Positionals.size() < positionals) throw EUsage("Es fehlt eine Datei.");
  if (out.Positionals.size() > positionals)
    throw EUsage("Zu viele Argumente: " + out.Positionals[positionals]);
  return out;
}

namespace {

bool ParseWhole(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  // std::from_chars accepts a leading '-' but no '+', no spaces and no base prefix, and reports
  // out_of_range for values beyond int32_t.
  auto [p, ec] = std::from_chars(text.data(), end, value);
  // p == end rejects trailing text such as "12x", "0x10" or "3/4" read as a whole; the empty check
  // makes "" fail as well.
  return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

int32_t ParseInteger(const std::string& text, int32_t lo, int32_t hi, const std::string& option) {
  int32_t v = 0;
  // With lo 1 and hi 100, "150" parses but fails the range test, and "abc" fails ParseWhole; both
  // raise the same message.
  if (!ParseWhole(text, v) || v < lo || v > hi)
    throw EUsage(option + " erwartet eine ganze Zahl von " + std::to_string(lo) + " bis " +
                 std::to_string(hi) + ", nicht \"" + text + "\".");
  return v;
}

TFraction ParseFraction(const std::string& text, const std::string& option) {
  // Only the first slash splits the text: in "1/2/3" the denominator text is "2/3", which
  // ParseWhole rejects.
  const size_t slash = text.find('/');
  TFraction f;
  // "3/10" gives Nomi 3 and Denom 10; "10/3", "-1/4", "1/0" and "/5" are all refused, and the
  // conditions short-circuit so Denom is read only after Nomi parsed.
  if (slash == std::string::npos || !ParseWhole(text.substr(0, slash), f.Nomi) ||
      !ParseWhole(text.substr(slash + 1), f.Denom) || f.Denom <= 0 || f.Nomi < 0 ||
      f.Nomi > f.Denom)
    throw EUsage(option + " erwartet eine Stelle ZÄHLER/NENNER mit 0 <= ZÄHLER <= NENNER und " +
                 "NENNER > 0, nicht \"" + text + "\".");
  return f;
}

}  // namespace qv::cli
