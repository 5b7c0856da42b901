// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniValues.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstring>
#include <limits>
#include <locale>

namespace qv {

namespace {

// Converts between text and the integer, floating and bit-pattern values of INI files, and scans
// integers out of longer texts. TryStrToInt and TryStrToInt64 share ParseIntegerText, which yields
// a sign and a magnitude with an overflow check, and TryStrToSigned, which fits them into the
// target type. HexDigitValue serves every hexadecimal reader here. Floats go through the locale's
// decimal separator, fetched once, while DoubleToHexBits and HexBitsToDouble move the raw 64 bits
// so that a double reads back bit for bit.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Magnitude and sign of an integer text; false when the text is not of the integer form or
// the magnitude passes 64 bits.
bool ParseIntegerText(std::string_view s, bool& negative, uint64_t& magnitude) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  negative = false;
  // Only one sign is taken here; a second sign reaches the digit loop and fails there.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned radix = 10;
  // The one-character prefixes are tested first, so "0x" is looked for only when the text starts
  // with '0' and then x or X; a lone "0" stays decimal.
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    radix = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    radix = 16;
    i += 2;
  }
  // A sign or prefix with no digits after it is not a number.
  if (i >= s.size()) return false;
  magnitude = 0;
  for (; i < s.size(); ++i) {
    int d = HexDigitValue(s[i]);
    if (d < 0 || unsigned(d) >= radix) return false;
    // Tests for overflow before it happens, since magnitude * radix + d would wrap silently in
    // uint64_t.
    if (magnitude > (std::numeric_limits<uint64_t>::max() - unsigned(d)) / radix) return false;
    magnitude = magnitude * radix + unsigned(d);
  }
  return true;
}

template <typename T>
bool TryStrToSigned(std::string_view text, T& value) {
  bool negative;
  uint64_t m;
  if (!ParseIntegerText(text, negative, m)) return false;
  // A negative value may reach one more than the maximum: for int32_t the limit is 2147483647, or
  // 2147483648 when negative.
  const uint64_t limit = uint64_t(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
  if (m > limit) return false;
  // Negates m - 1 and then subtracts 1, so a magnitude of 2^63 for int64_t never has to pass
  // through a positive int64_t, which could not hold it.
  value = negative ? T(-int64_t(m - 1) - 1) : T(m);
  return true;
}

char LocaleDecimalSeparator() {
  try {
    return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
  } catch (const std::exception&) {
    return '.';
  }
}

}  // namespace

bool TryStrToInt(std::string_view text, int32_t& value) {
  return TryStrToSigned(text, value);
}
bool TryStrToInt64(std::string_view text, int64_t& value) {
  return TryStrToSigned(text, value);
}

bool TryStrToFloat(std::string_view text, double& value) {
  // Read once, at the first call, from the environment's default locale; later locale changes are
  // not seen.
  static const char separator = LocaleDecimalSeparator();
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string s(text);
  for (char& c : s) {
    if (c == separator)
      c = '.';
    else if (c == '.')
      return false;  // only the locale's separator is a decimal separator
  }
  // from_chars accepts a leading '-' but not '+', so the plus is dropped after the separators are
  // replaced: "+1,5" with separator ',' becomes "1.5".
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  if (s.empty()) return false;
  double v;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Rejects values out of range and any trailing characters, as in "1.5x".
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  value = v;
  return true;
}

std::string DoubleToHexBits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out(16, '0');
  // Fills from the right, one nibble per digit: 1.0 has the bits 0x3FF0000000000000 and comes out
  // as "3FF0000000000000".
  for (int k = 15; k >= 0; --k, bits >>= 4) out[size_t(k)] = kDigits[bits & 0xF];
  return out;
}

double HexBitsToDouble(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  uint64_t bits = 0;
  for (; i < text.size(); ++i) {
    int d = HexDigitValue(text[i]);
    // Stops without error at the first character that is not a hex digit; text with no digits
    // gives the bits 0, that is +0.0.
    if (d < 0) break;
    bits = (bits << 4) | unsigned(d);
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TScanResult ScanInteger(std::string_view text, int32_t pos) {
  constexpr int32_t kMaxPos = 255;
  const int32_t len = int32_t(std::min<size_t>(text.size(), kMaxPos));
  const auto at = [&](int32_t p) { return text[size_t(p - 1)]; };
  uint32_t radix = 10;
  bool negative = false, sawDollar = false, sawMinus = false;
  if (pos < 1) pos = 1;
  // Walks the prefix characters up to the first hexadecimal digit; any other character ends the
  // scan with value 0 and pos on that character.
  while (pos <= len && HexDigitValue(at(pos)) < 0) {
    char c = at(pos);
    if (c == '$') {
      if (sawMinus) return {0, 1};
      radix = 16;
      sawDollar = true;
    } else if (c == '-') {
      if (sawDollar) return {0, 1};
      // Each '-' toggles the sign, so "--5" gives 5.
      negative = !negative;
      sawMinus = true;
    } else {
      return {0, pos};
    }
    ++pos;
  }
  uint32_t value = 0;
  for (; pos <= len; ++pos) {
    int d = HexDigitValue(at(pos));
    // A digit outside the radix ends the number: in decimal, "12A" gives 12 with pos on 'A'.
    if (d < 0 || uint32_t(d) >= radix) break;
    value = value * radix + uint32_t(d);
  }
  // Negation and the cast use unsigned arithmetic modulo 2^32, so "-5" gives 0xFFFFFFFB, which
  // reads back as -5.
  if (negative) value = 0u - value;
  return {int32_t(value), pos};
}

}  // namespace qv
