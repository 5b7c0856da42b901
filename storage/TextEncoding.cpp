// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextEncoding.h"

#include <algorithm>

namespace qv {

namespace {

// Converts text between UTF-8 in memory and the byte forms of files: UTF-16 in either byte order,
// Windows-1252, and UTF-8 with or without a byte-order mark. Utf8SequenceLength is the one
// validity test, and IsValidUtf8, NextCodePoint, EscapeNonUtf8 and the line decoder all rely on
// it, so they agree on which bytes are invalid. Reading goes through DecodeTextLines, which picks
// UTF-16 or per-line UTF-8 with a Windows-1252 fallback. Writing goes through EncodeTextLines,
// which ends each line with CR LF and puts the mark first. EscapeNonUtf8 and UnescapeNonUtf8 wrap
// arbitrary bytes in a marker so that they survive these conversions.
constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kByteEscape = "\xEF\xBF\xB0";  // U+FFF0
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Windows-1252 0x80 to 0x9F; the five unassigned bytes keep their C1 control code.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the valid UTF-8 sequence at s[i], 0 when there is none.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms; 0xF5 and
  // above would go past U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // lo and hi narrow only the second byte: 0xE0 needs at least 0xA0 to avoid overlong forms,
    // 0xF0 at least 0x90, and 0xF4 at most 0x8F to stay within U+10FFFF.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of s counts as invalid.
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

void AppendUtf16(std::string& out, char16_t u, bool bigEndian) {
  char hi = char(u >> 8), lo = char(u & 0xFF);
  if (bigEndian) {
    out += hi;
    out += lo;
  } else {
    out += lo;
    out += hi;
  }
}

void AppendEscapedByte(std::string& out, char byte) {
  const auto b = static_cast<unsigned char>(byte);
  out += kByteEscape;
  out += kHexDigits[b >> 4];
  out += kHexDigits[b & 0x0F];
}

// The byte of an escape "U+FFF0 hex hex" at s[i], -1 when there is none.
int EscapedByteAt(std::string_view s, size_t i) {
  // Needs the marker and two more characters; the hex lookup accepts only upper case, matching
  // AppendEscapedByte.
  if (s.substr(i, kByteEscape.size()) != kByteEscape || i + kByteEscape.size() + 2 > s.size())
    return -1;
  const size_t hi = kHexDigits.find(s[i + kByteEscape.size()]);
  const size_t lo = kHexDigits.find(s[i + kByteEscape.size() + 1]);
  return hi == std::string_view::npos || lo == std::string_view::npos ? -1 : int(hi * 16 + lo);
}

}  // namespace

std::string_view ByteOrderMark(TTextEncoding enc) {
  switch (enc) {
    case te_UTF8:
      return "\xEF\xBB\xBF";
    case te_UTF16LE:
      return "\xFF\xFE";
    case te_UTF16BE:
      return "\xFE\xFF";
    default:
      return {};
  }
}

TTextEncoding DetectByteOrderMark(std::string_view bytes) {
  for (TTextEncoding enc : {te_UTF8, te_UTF16LE, te_UTF16BE})
    if (bytes.starts_with(ByteOrderMark(enc))) return enc;
  return te_Ansi;
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    size_t n = Utf8SequenceLength(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

char32_t NextCodePoint(std::string_view s, size_t& i) {
  size_t n = Utf8SequenceLength(s, i);
  auto c = static_cast<unsigned char>(s[i]);
  if (n == 0) {
    ++i;
    // Each invalid byte is 0x80 or more, so it maps into 0xDC80 to 0xDCFF. A valid sequence never
    // yields this range, because surrogates are rejected, so the value cannot be confused with a
    // real character.
    return 0xDC00 + c;
  }
  // Keeps the payload bits of the lead byte: 5 bits for two bytes, 4 for three and 3 for four, and
  // each continuation byte adds 6 bits. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return cp;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Surrogates, including the 0xDC80 to 0xDCFF values that NextCodePoint gives for invalid bytes,
  // and values past U+10FFFF are written as U+FFFD, so the output is always valid UTF-8.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string WithoutLastChar(std::string_view s) {
  size_t i = 0, last = 0;
  while (i < s.size()) {
    last = i;
    // Steps by whole code points, so last ends on the start of the final one; an invalid trailing
    // byte counts as one character.
    NextCodePoint(s, i);
  }
  return std::string(s.substr(0, last));
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    // Bytes 0x80 to 0x9F go through the table; every other byte equals its Unicode code point.
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? char32_t(kCp1252High[c - 0x80]) : char32_t(c));
  }
  return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const size_t units = bytes.size() / 2;
  const auto unit = [&](size_t k) {
    auto a = static_cast<unsigned char>(bytes[2 * k]);
    auto b = static_cast<unsigned char>(bytes[2 * k + 1]);
    return bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
  };
  for (size_t k = 0; k < units; ++k) {
    char16_t u = unit(k);
    // A high surrogate is combined only when a low surrogate directly follows it: D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 &&
        unit(k + 1) <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (unit(k + 1) - 0xDC00));
      ++k;
    } else {
      AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : char32_t(u));
    }
  }
  if (bytes.size() % 2) AppendUtf8(out, kReplacement);
  return out;
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    char32_t c = NextCodePoint(text, i);
    // Only a one-byte step can yield this range, and only from an invalid byte; without the check
    // the value would be written as a lone surrogate unit.
    if (i - start == 1 && c >= 0xDC80 && c <= 0xDCFF) c = kReplacement;  // invalid byte
    if (c >= 0x10000) {
      c -= 0x10000;
      AppendUtf16(out, char16_t(0xD800 + (c >> 10)), bigEndian);
      AppendUtf16(out, char16_t(0xDC00 + (c & 0x3FF)), bigEndian);
    } else {
      AppendUtf16(out, char16_t(c), bigEndian);
    }
  }
  return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF counts as one line end, and a lone CR or LF also ends a line, so "a\r\rb" gives "a",
    // "" and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text that ends in a line end adds no empty last line, and empty text gives no lines at all.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string EscapeNonUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t valid = Utf8SequenceLength(text, i);
    const std::string_view part = text.substr(i, std::max<size_t>(valid, 1));
    // The bytes of a literal U+FFF0 are escaped too, so UnescapeNonUtf8 cannot mistake them, with
    // the digits after them, for an escape.
    if (valid == 0 || part == kByteEscape) {
      for (char byte : part) AppendEscapedByte(out, byte);
    } else {
      out += part;
    }
    i += part.size();
  }
  return out;
}

std::string UnescapeNonUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const int byte = EscapedByteAt(text, i);
    if (byte < 0) {
      // Anything that is not a complete escape, such as U+FFF0 with lower-case digits, is copied
      // one byte at a time.
      out += text[i++];
    } else {
      out += char(byte);
      i += kByteEscape.size() + 2;
    }
  }
  return out;
}

std::vector<std::string> DecodeTextLines(std::string_view bytes, TTextEncoding enc,
                                         int32_t& lastFailedLine) {
  lastFailedLine = 0;
  // UTF-16 is converted before it is split, because a raw 0x0A or 0x0D byte in it need not be a
  // line end; no line is ever counted as failed here.
  if (enc == te_UTF16LE || enc == te_UTF16BE)
    return SplitLines(Utf16ToUtf8(bytes, enc == te_UTF16BE));
  std::vector<std::string> lines = SplitLines(bytes);
  for (size_t k = 0; k < lines.size(); ++k) {
    if (IsValidUtf8(lines[k])) continue;
    lines[k] = Cp1252ToUtf8(lines[k]);
    // te_Ansi falls back to Windows-1252 in the same way but leaves lastFailedLine at 0; the loop
    // runs on, so the number kept is that of the last failing line.
    if (enc == te_UTF8) lastFailedLine = int32_t(k + 1);
  }
  return lines;
}

std::string EncodeTextLines(const std::vector<std::string>& lines, TTextEncoding enc) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    // Every line, the last one included, ends in CR LF, and SplitLines drops that final line end
    // again on reading.
    text += "\r\n";
  }
  std::string out(ByteOrderMark(enc));
  if (enc == te_UTF16LE || enc == te_UTF16BE)
    out += Utf8ToUtf16(text, enc == te_UTF16BE);
  else
    out += text;
  return out;
}

}  // namespace qv
