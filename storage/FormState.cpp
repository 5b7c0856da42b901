// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormState.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "UserSettings.h"

namespace qv {

namespace {

std::string SectionOf(const IFormWindow& form) {
  std::string name = form.ClassName();
  // "TForm1" gives the section "Form1"; an empty class name gives an empty section.
  return name.empty() ? name : name.substr(1);
}

int64_t DistanceSquared(const TRect& r, int32_t x, int32_t y) {
  // The squared distance from a point to the rectangle is 0 inside it. Right and Bottom are
  // exclusive, so x == Right is one pixel away. int64 keeps the sums from overflowing.
  int64_t dx = x < r.Left ? r.Left - x : x >= r.Right ? int64_t(x) - r.Right + 1 : 0;
  int64_t dy = y < r.Top ? r.Top - y : y >= r.Bottom ? int64_t(y) - r.Bottom + 1 : 0;
  return dx * dx + dy * dy;
}

const TMonitor* NearestMonitor(const std::vector<TMonitor>& monitors, const TRect& r) {
  // The sum is taken in int64 so that two large coordinates do not overflow before halving.
  const int32_t cx = int32_t((int64_t(r.Left) + r.Right) / 2);
  const int32_t cy = int32_t((int64_t(r.Top) + r.Bottom) / 2);
  const TMonitor* best = nullptr;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (const TMonitor& m : monitors) {
    int64_t d = DistanceSquared(m.Bounds, cx, cy);
    // With strict <, the first monitor wins a tie. An empty list gives nullptr.
    if (d < bestDistance) {
      best = &m;
      bestDistance = d;
    }
  }
  return best;
}

const TMonitor& PrimaryMonitor(const std::vector<TMonitor>& monitors) {
  auto it =
      std::find_if(monitors.begin(), monitors.end(), [](const TMonitor& m) { return m.Primary; });
  // With no monitor marked primary, the first one is used, so the list must not be empty;
  // RestoredBounds calls this only with two or more.
  return it != monitors.end() ? *it : monitors.front();
}

TRect RestoredBounds(const IFormWindow& form, TUserSettings& settings, const std::string& sect) {
  const TRect present = form.BoundsRect();
  // Each missing key falls back to the present bounds.
  const int32_t left = settings.readInteger(sect, "Left", present.Left);
  const int32_t top = settings.readInteger(sect, "Top", present.Top);
  const int32_t width = settings.readInteger(sect, "Width", present.Width());
  const int32_t height = settings.readInteger(sect, "Height", present.Height());
  // The stored rectangle is fitted into the screen before the nearest monitor is chosen from its
  // centre.
  TRect r = FitRectIntoScreen(Rect(left, top, left + width, top + height), ScreenOf(form));
  const std::vector<TMonitor> monitors = form.Monitors();
  if (monitors.size() >= 2) {
    const TMonitor* m = NearestMonitor(monitors, r);
    const int32_t primaryPpi = PrimaryMonitor(monitors).PixelsPerInch;
    // On a monitor whose density differs from the primary's, the stored size is scaled by
    // primary/monitor: width 800 on 144 ppi with a 96 ppi primary becomes about 533. A density of
    // 0 is skipped.
    if (m && m->PixelsPerInch != primaryPpi && m->PixelsPerInch > 0) {
      r.Right = r.Left + MulDiv(width, primaryPpi, m->PixelsPerInch);
      r.Bottom = r.Top + MulDiv(height, primaryPpi, m->PixelsPerInch);
    }
  }
  return r;
}

TFontInfo RestoredFont(const IFormWindow& form, TUserSettings& settings, const std::string& sect) {
  TFontInfo font = form.Font();
  font.Name = settings.readString(sect, "FONT", font.Name);
  font.Size = settings.readInteger(sect, "FONTSIZE", font.Size);
  font.Style = settings.readInteger(sect, "FONTSTYLE", font.Style);
  // Only the four style bits (0..15) are kept; any other value resets to 0.
  if (font.Style < 0 || font.Style > 15) font.Style = 0;
  // The character set defaults to 0, not to the font's present one.
  font.CharSet = settings.readInteger(sect, "CharSet", 0);
  if (font.CharSet < 0 || font.CharSet > 255) font.CharSet = 0;
  return font;
}

}  // namespace

TRect FitRectIntoScreen(const TRect& rect, const TRect& screen) {
  // The size is clamped first, then the position. Example: screen 0..1920 and left 1800 with width
  // 400 move left to 1520; a left below screen.Left is raised to it.
  const int32_t width = std::min(rect.Width(), screen.Width());
  const int32_t height = std::min(rect.Height(), screen.Height());
  int32_t left = rect.Left, top = rect.Top;
  if (int64_t(left) + width > screen.Right) left = screen.Right - width;
  if (int64_t(top) + height > screen.Bottom) top = screen.Bottom - height;
  left = std::max(left, screen.Left);
  top = std::max(top, screen.Top);
  return Rect(left, top, left + width, top + height);
}

TRect ScreenOf(const IFormWindow& form) {
  TRect screen = form.VirtualScreen();
  // With no virtual screen known (width 0), the full-screen area is used.
  return screen.Width() == 0 ? form.FullScreenArea() : screen;
}

TWindowState RestoreFormState(IFormWindow& form, TUserSettings* settings) {
  if (!settings) {
    // Without settings, the present bounds are still fitted into the screen.
    form.SetBounds(FitRectIntoScreen(form.BoundsRect(), ScreenOf(form)));
    form.SetWindowState(ws_Normal);
    return ws_Normal;
  }
  const std::string sect = SectionOf(form);
  const TRect bounds = RestoredBounds(form, *settings, sect);
  form.SetFont(RestoredFont(form, *settings, sect));
  const int32_t stored = settings->readInteger(sect, "WinState", 0);
  // Only a stored maximized state is restored; minimized and unknown values give normal.
  const TWindowState state = stored == ws_Maximized ? ws_Maximized : ws_Normal;
  // The normal bounds are set before the state, so a maximized window gets them as its restore
  // size.
  form.SetBounds(bounds);
  form.SetWindowState(state);
  return state;
}

void SaveFormState(const IFormWindow& form, uint8_t parts, TUserSettings* settings) {
  if (!settings) return;
  const std::string sect = SectionOf(form);
  if (parts & fp_Font) {
    const TFontInfo font = form.Font();
    settings->writeString(sect, "Font", font.Name);
    // The size is stored without its sign.
    settings->writeInteger(sect, "Fontsize", std::abs(font.Size));
    settings->writeInteger(sect, "Fontstyle", font.Style);
    settings->writeInteger(sect, "CharSet", font.CharSet);
  }
  // Only a visible, normal and settled window has bounds worth storing, so maximizing or closing
  // keeps the last normal size and position.
  const bool settled = form.Visible() && form.WindowState() == ws_Normal && !form.Transitional();
  const TRect bounds = form.BoundsRect();
  if (parts & fp_StateAndSize) {
    // The state is written only for a visible window.
    if (form.Visible()) settings->writeInteger(sect, "WinState", form.WindowState());
    if (settled) {
      settings->writeInteger(sect, "Width", bounds.Width());
      settings->writeInteger(sect, "Height", bounds.Height());
    }
  }
  if ((parts & fp_Position) && settled) {
    settings->writeInteger(sect, "Left", bounds.Left);
    settings->writeInteger(sect, "Top", bounds.Top);
  }
}

}  // namespace qv
