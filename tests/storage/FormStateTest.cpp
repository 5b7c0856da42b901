// SPDX-License-Identifier: GPL-3.0-or-later
// Window placement against the settings file.
#include <gtest/gtest.h>

#include "FormState.h"
#include "TestFiles.h"
#include "UserSettings.h"

namespace qv {

using test::CrLfLines;
using test::ReadFile;
using test::WriteFile;

// Each case fits a window into a screen. A window partly outside is moved back in and keeps its
// size, and one larger than the screen is cut to the screen's extent. For example, 5000..5800 is
// 800 wide, so it is moved until its right edge is 1920, giving 1120..1920. 100..3100 is wider
// than 1920 and becomes 0..1920.
TEST(FitRectIntoScreen, MovesAndShrinksIntoTheScreen) {
  struct Case {
    TRect In, Screen, Expected;
  } cases[] = {
      {Rect(5000, 10, 5800, 610), Rect(0, 0, 1920, 1080), Rect(1120, 10, 1920, 610)},
      {Rect(100, 0, 3100, 500), Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 500)},
      {Rect(-300, -50, 500, 550), Rect(0, 0, 1920, 1080), Rect(0, 0, 800, 600)},
      {Rect(100, 900, 900, 1500), Rect(0, 0, 1920, 1080), Rect(100, 480, 900, 1080)},
      {Rect(-1500, 100, -700, 700), Rect(-1920, 0, 1920, 1080), Rect(-1500, 100, -700, 700)},
      {Rect(10, 10, 50, 50), Rect(0, 0, 1920, 1080), Rect(10, 10, 50, 50)},
  };
  for (const auto& c : cases) {
    TRect r = FitRectIntoScreen(c.In, c.Screen);
    // The four edges are streamed so that a failure shows the rectangle actually returned.
    EXPECT_EQ(r, c.Expected) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }
}

namespace {

// A window as the placement code sees it.
class TFakeWindow : public IFormWindow {
 public:
  // The defaults give a normal, visible 800 x 600 window at 100,100 on one 1920 x 1080 monitor.
  // Tests change these fields directly to set up other screens and states.
  TRect Bounds = Rect(100, 100, 900, 700);
  TWindowState State = ws_Normal;
  TFontInfo FontInfo{"DejaVu Sans", 9, 0, 0};
  bool IsVisible = true;
  bool IsTransitional = false;
  TRect Virtual = Rect(0, 0, 1920, 1080);
  // The 96 is the monitor's pixels per inch, as the scaling test shows by setting 144 for a second
  // monitor.
  std::vector<TMonitor> MonitorList{{Rect(0, 0, 1920, 1080), 96, true}};

  // The stored files show this name without its leading T as the section, [Form1].
  std::string ClassName() const override { return "TForm1"; }
  TRect BoundsRect() const override { return Bounds; }
  void SetBounds(const TRect& b) override { Bounds = b; }
  TWindowState WindowState() const override { return State; }
  void SetWindowState(TWindowState s) override { State = s; }
  TFontInfo Font() const override { return FontInfo; }
  void SetFont(const TFontInfo& f) override { FontInfo = f; }
  bool Visible() const override { return IsVisible; }
  bool Transitional() const override { return IsTransitional; }
  TRect VirtualScreen() const override { return Virtual; }
  // This area counts when VirtualScreen is empty, as the design-bounds test shows.
  TRect FullScreenArea() const override { return Rect(0, 0, 1024, 768); }
  std::vector<TMonitor> Monitors() const override { return MonitorList; }
};

}  // namespace

class FormState : public ::testing::Test {
 protected:
  test::TTempDir FDir;
  // FDir is declared before this member, so it already exists when this initializer asks it for a
  // path.
  std::string FName = FDir.Path("Zunt/Quorvel.ini");
  TFakeWindow FWindow;
};

TEST_F(FormState, RestoreFitsStoredValuesAndRejectsOddOnes) {
  WriteFile(FName,
            "[Form1]\r\nLeft=5000\r\nTop=20\r\nWidth=3000\r\nHeight=400\r\nWinState=1\r\n"
            "FONT=Noto Sans\r\nFONTSIZE=11\r\nFONTSTYLE=99\r\nCharSet=300\r\n");
  TUserSettingsFile s(FName);
  // The stored rectangle 5000,20 with 3000 x 400 is wider than the screen, so it becomes 0..1920
  // at the same top. WinState 1 yields a normal window, and the style 99 and char set 300 fall
  // back to 0.
  EXPECT_EQ(RestoreFormState(FWindow, &s), ws_Normal);
  EXPECT_EQ(FWindow.Bounds, Rect(0, 20, 1920, 420));
  EXPECT_EQ(FWindow.FontInfo, (TFontInfo{"Noto Sans", 11, 0, 0}));

  // Values written through the same settings object are seen by the next restore: WinState 2
  // maximizes, and style 3 is accepted.
  s.writeInteger("Form1", "WinState", 2);
  s.writeInteger("Form1", "FONTSTYLE", 3);
  EXPECT_EQ(RestoreFormState(FWindow, &s), ws_Maximized);
  EXPECT_EQ(FWindow.State, ws_Maximized);
  EXPECT_EQ(FWindow.FontInfo.Style, 3);
}

TEST_F(FormState, WithoutStoredValuesTheDesignBoundsAreFitted) {
  FWindow.Bounds = Rect(900, 500, 1900, 1300);
  FWindow.Virtual = Rect(0, 0, 0, 0);  // unknown: the full-screen area counts
  TUserSettingsFile s(FName);
  EXPECT_EQ(RestoreFormState(FWindow, &s), ws_Normal);
  // The 1000 x 800 design rectangle at 900,500 must fit the 1024 x 768 full-screen area. It is
  // moved left until its right edge is 1024, which gives left 24, and its height of 800 is cut to
  // 768 from the top.
  EXPECT_EQ(FWindow.Bounds, Rect(24, 0, 1024, 768));
  FWindow.Bounds = Rect(900, 500, 1900, 1300);
  FWindow.State = ws_Maximized;
  // Without a settings object the same fitting happens, and a maximized state is reset to normal.
  EXPECT_EQ(RestoreFormState(FWindow, nullptr), ws_Normal);
  EXPECT_EQ(FWindow.Bounds, Rect(24, 0, 1024, 768));
  EXPECT_EQ(FWindow.State, ws_Normal);
}

TEST_F(FormState, SizeIsScaledOnAMonitorWithOtherPixelsPerInch) {
  FWindow.Virtual = Rect(0, 0, 3840, 1080);
  FWindow.MonitorList = {{Rect(0, 0, 1920, 1080), 96, true},
                         {Rect(1920, 0, 3840, 1080), 144, false}};
  WriteFile(FName, "[Form1]\r\nLeft=2000\r\nTop=100\r\nWidth=900\r\nHeight=601\r\n");
  TUserSettingsFile s(FName);
  RestoreFormState(FWindow, &s);
  // The stored left edge 2000 lies on the 144 ppi monitor. 900 x 601 becomes 600 x 401, that is,
  // times 96/144 rounded to nearest, so 400.67 gives 401.
  EXPECT_EQ(FWindow.Bounds, Rect(2000, 100, 2600, 501));
}

TEST_F(FormState, SaveStoresBoundsOnlyOfANormalWindow) {
  {
    // The settings object is destroyed at the end of this block, which writes the file read below.
    TUserSettingsFile s(FName);
    SaveFormState(FWindow, fp_StateAndSize | fp_Position | fp_Font, &s);
    // The second save, of a maximized window, stores WinState=2, while Width, Height, Left and Top
    // keep the normal bounds from the first save.
    FWindow.State = ws_Maximized;
    FWindow.Bounds = Rect(0, 0, 1920, 1080);
    SaveFormState(FWindow, fp_StateAndSize | fp_Position, &s);
  }
  // The file starts with a UTF-8 byte-order mark, and new keys are written with exactly this
  // spelling and order.
  EXPECT_EQ(ReadFile(FName),
            "\xEF\xBB\xBF" +
                CrLfLines({"[Form1]", "Font=DejaVu Sans", "Fontsize=9", "Fontstyle=0", "CharSet=0",
                           "WinState=2", "Width=800", "Height=600", "Left=100", "Top=100", ""}));
  TUserSettingsFile s(FName);
  // An invisible window stores no state or size: WinState and Width keep their earlier values.
  FWindow.IsVisible = false;
  FWindow.State = ws_Normal;
  SaveFormState(FWindow, fp_StateAndSize | fp_Position, &s);
  EXPECT_EQ(s.readInteger("Form1", "WinState", -1), 2);
  EXPECT_EQ(s.readInteger("Form1", "Width", -1), 800);
}

TEST_F(FormState, ExistingKeysKeepTheirSpelling) {
  WriteFile(FName, "[Form1]\r\nFONT=Old\r\nFONTSIZE=8\r\n");
  {
    TUserSettingsFile s(FName);
    // A size of -12 is stored as 12. The existing FONT and FONTSIZE keep their upper-case
    // spelling, while the new keys take the save's spelling.
    FWindow.FontInfo.Size = -12;
    SaveFormState(FWindow, fp_Font, &s);
  }
  EXPECT_EQ(ReadFile(FName),
            "\xEF\xBB\xBF" + CrLfLines({"[Form1]", "FONT=DejaVu Sans", "FONTSIZE=12", "Fontstyle=0",
                                        "CharSet=0", ""}));
}

}  // namespace qv
