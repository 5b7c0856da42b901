// SPDX-License-Identifier: GPL-3.0-or-later
// How file text comes back after a load and a save.
#include <gtest/gtest.h>

#include "Ini.h"
#include "MorphError.h"
#include "TestFiles.h"

namespace qv {

using test::CrLfLines;
using test::ReadFile;
using test::WriteFile;

struct TRoundTripCase {
  const char* Name;
  std::string Input;
  std::vector<std::string> Expected;
};

// Lets GoogleTest print a case by its name instead of its bytes.
void PrintTo(const TRoundTripCase& c, std::ostream* os) {
  *os << c.Name;
}

// The last argument of the instantiation also turns each case name into the test name, so names
// must be unique identifiers.
class IniRoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

// Loads a file and writes it straight to another. Loading alone must not mark the document
// modified, and the output shows how the text was normalised.
TEST_P(IniRoundTrip, SavesTheExpectedLines) {
  test::TTempDir dir;
  const auto& c = GetParam();
  WriteFile(dir.Path("in.ini"), c.Input);
  {
    TIni ini(dir.Path("in.ini"));
    EXPECT_FALSE(ini.Modified());
    ini.SaveToFile(dir.Path("out.ini"), te_Ansi);
  }
  EXPECT_EQ(ReadFile(dir.Path("out.ini")), CrLfLines(c.Expected));
}

// Worked cases: "Name = Value" loses the blank before = but keeps the one after. One pair of
// enclosing apostrophes is removed, so '' empties its value and the key is dropped, while a lone '
// and double quotes stay. A header without ] gets one. From a file header only the last ] is
// removed, so "[Sect] ; note" gains another ]. Sections with the same name ignoring case merge
// under the first spelling. The unnamed part comes first, then sections in case-ignoring order.
// Blank lines go, and "=raw" becomes raw.
INSTANTIATE_TEST_SUITE_P(
    FileText, IniRoundTrip,
    ::testing::Values(
        TRoundTripCase{"BlanksAroundNameGoValueKeepsThem", "Name = Value\r\n", {"Name= Value", ""}},
        TRoundTripCase{"ApostrophesAreRemoved",
                       "[S]\r\nKey='quoted text'\r\nOne='\r\nEmpty=''\r\nDq=\"x\"\r\n",
                       {"[S]", "Key=quoted text", "One='", "Dq=\"x\"", ""}},
        TRoundTripCase{"KeyWithoutValueIsDropped", "[S]\r\nKey=\r\nb=2\r\n", {"[S]", "b=2", ""}},
        TRoundTripCase{"HeaderWithoutBracket", "[Sect\r\na=1\r\n", {"[Sect]", "a=1", ""}},
        TRoundTripCase{"HeaderNotTrimmed", "[ Sect ]\na=1\n", {"[ Sect ]", "a=1", ""}},
        TRoundTripCase{"OnlyTheLastBracketOfAFileHeaderGoes",
                       "[Sect] ; note\ra=1\r",
                       {"[Sect] ; note]", "a=1", ""}},
        TRoundTripCase{"RepeatedHeadersMerge",
                       "[Opt]\r\na=1\r\n[Other]\r\nx=1\r\n[opt]\r\nb=2\r\n",
                       {"[Opt]", "a=1", "b=2", "", "[Other]", "x=1", ""}},
        TRoundTripCase{
            "SectionsSortedUnnamedFirst",
            "top=1\r\n[Zeta]\r\nz=1\r\n[Alpha]\r\na=1\r\n[beta]\r\nb=1\r\n",
            {"top=1", "", "[Alpha]", "a=1", "", "[beta]", "b=1", "", "[Zeta]", "z=1", ""}},
        TRoundTripCase{"CommentsAndPlainLinesStayBlankLinesGo",
                       "[S]\r\n; first\r\n\r\nplain text\r\nk=v\r\n\r\n;last\r\n=raw\r\n",
                       {"[S]", "; first", "plain text", "k=v", ";last", "raw", ""}},
        TRoundTripCase{"CaseSensitiveSectionsStaySeparate",
                       "[opt]\r\na=1\r\n;$C\r\n[Opt]\r\nb=2\r\n",
                       {";$C", "[Opt]", "b=2", "", "[opt]", "a=1", ""}},
        TRoundTripCase{
            "EmptySectionsAreNotWritten", "[Empty]\r\n[Full]\r\nk=1\r\n", {"[Full]", "k=1", ""}},
        TRoundTripCase{"TabsInNamesStay", "[S]\r\n\tk =1\r\n", {"[S]", "\tk=1", ""}}),
    [](const auto& info) { return std::string(info.param.Name); });

// From a string, a header ends at its first ], unlike a file header. The document has no file, so
// FileTime is -1.
TEST(IniText, ReadFromStringEndsHeadersAtTheFirstBracket) {
  TIni ini("");
  ini.ReadFromString("[Sect] ; note\r\na=1\n;$C\n[B\nb=2");
  EXPECT_EQ(ini.FileTime(), -1);
  EXPECT_EQ(ini.ReadString("Sect", "a", ""), "1");
  EXPECT_EQ(ini.ReadString("B", "b", ""), "2");
  // A ;$C read this way does not switch to case-sensitive sections. It stays a line of Sect, as
  // the lines below show.
  EXPECT_FALSE(ini.CaseSensitive());
  TStringList lines;
  // With true, comment lines are returned along with key lines.
  ini.ReadSectionLines("Sect", lines, true);
  EXPECT_EQ(lines, (TStringList{"a=1", ";$C"}));
  EXPECT_FALSE(ini.Modified());
}

TEST(IniText, KeysIgnoreCaseAndKeepTheirStoredSpelling) {
  test::TTempDir dir;
  WriteFile(dir.Path("a.ini"), ";$C\r\n[Opt]\r\nZoom=1\r\nÄrger=1\r\n");
  {
    TIni ini(dir.Path("a.ini"));
    // Keys match ignoring case, non-ASCII letters included, while ;$C at the top makes section
    // names case-sensitive.
    EXPECT_EQ(ini.ReadString("Opt", "zoom", ""), "1");
    EXPECT_EQ(ini.ReadString("Opt", "äRGER", ""), "1");
    EXPECT_EQ(ini.ReadString("opt", "Zoom", "none"), "none");  // sections follow the switch
    // The existing key keeps its stored spelling Zoom, and a new key is appended at the end of its
    // section.
    ini.WriteString("Opt", "ZOOM", "2");
    ini.WriteString("Opt", "new", "3");
  }
  EXPECT_EQ(ReadFile(dir.Path("a.ini")),
            CrLfLines({";$C", "[Opt]", "Zoom=2", "Ärger=1", "new=3", ""}));
}

TEST(IniText, WritingTheStoredValueChangesNothing) {
  test::TTempDir dir;
  const std::string text = "[S]\r\nk=v\r\n; comment\r\n";
  WriteFile(dir.Path("a.ini"), text);
  {
    TIni ini(dir.Path("a.ini"));
    // Writing the stored value under another key case, or an empty value into a missing section,
    // changes nothing and creates no section.
    ini.WriteString("S", "K", "v");
    ini.WriteString("Missing", "k", "");
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(ini.getSectionByName("Missing"), nullptr);
  }
  EXPECT_EQ(ReadFile(dir.Path("a.ini")), text);  // not rewritten on destruction
}

TEST(IniText, EmptyValueRemovesTheKeyAndAnEmptyDocumentDeletesTheFile) {
  test::TTempDir dir;
  WriteFile(dir.Path("a.ini"), "[S]\r\nk=v\r\n");
  {
    TIni ini(dir.Path("a.ini"));
    // An empty value removes the key. The document is then empty, and its file is deleted when the
    // document is destroyed.
    ini.WriteString("S", "k", "");
    EXPECT_TRUE(ini.Modified());
    EXPECT_TRUE(ini.isEmpty());
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path("a.ini")));
  {
    TIni ini(dir.Path("b.ini"));
    ini.WriteString("S", "k", "v");
    // A key that is added and removed again leaves no file behind.
    ini.WriteString("S", "k", "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path("b.ini")));
}

TEST(IniText, SaveCreatesMissingFoldersAndEncodings) {
  test::TTempDir dir;
  TIni ini(dir.Path("sub/deeper/a.ini"));
  ini.WriteString("S", "k", "ä");
  // Save creates the missing folders, and the default output has no byte-order mark.
  ini.Save();
  EXPECT_EQ(ReadFile(dir.Path("sub/deeper/a.ini")), "[S]\r\nk=ä\r\n\r\n");
  ini.SaveToFile(dir.Path("u8.ini"), te_UTF8);
  // SaveToFile with an encoding also changes the document's own encoding.
  EXPECT_EQ(ini.Encoding(), te_UTF8);
  EXPECT_EQ(ReadFile(dir.Path("u8.ini")), "\xEF\xBB\xBF[S]\r\nk=ä\r\n\r\n");
  ini.SaveToFile(dir.Path("u16.ini"), te_UTF16LE);
  // Only the first six bytes are compared: the UTF-16LE mark followed by [ and S as two-byte
  // units.
  EXPECT_EQ(ReadFile(dir.Path("u16.ini")).substr(0, 6), std::string("\xFF\xFE[\0S\0", 6));
  TIni back(dir.Path("u16.ini"));
  // A new document detects UTF-16 from the mark without a preset.
  EXPECT_EQ(back.ReadString("S", "k", ""), "ä");
}

TEST(IniText, SectionOperations) {
  TIni ini("");
  ini.ReadFromString("[B]\nz=1\nA=2\n; c\nplain\nz=1\nZ=1\na=2\n[A]\nx=1\n");
  TStringList names;
  ini.ReadSectionNames(names);
  // Section names come back sorted, A before B, although B came first in the text.
  EXPECT_EQ(names, (TStringList{"A", "B"}));
  ini.ReadSectionLineNames("B", names);
  // Only key lines give names, in their order, with duplicates and case variants included.
  EXPECT_EQ(names, (TStringList{"z", "A", "z", "Z", "a"}));
  TStringList lines;
  // With false, comment lines are left out, but plain lines stay.
  ini.ReadSectionLines("B", lines, false);
  EXPECT_EQ(lines, (TStringList{"z=1", "A=2", "plain", "z=1", "Z=1", "a=2"}));
  // DelDupLines removes lines that are exactly equal, here the second z=1. It keeps a=2 and Z=1
  // because they differ in case, and moves the comment and the plain line to the front. Key lines
  // are ordered ignoring case and keep their earlier order among equals. None of this marks the
  // document modified.
  ini.DelDupLines();
  ini.ReadSectionLines("B", lines, true);
  EXPECT_EQ(lines, (TStringList{"; c", "plain", "A=2", "a=2", "z=1", "Z=1"}));
  EXPECT_FALSE(ini.Modified());

  // Written this way with false, the comment lines are dropped, and a=b is stored as a plain line,
  // so ReadString finds no key a.
  ini.WriteSectionLines("Raw", {"; kept", "a=b", "; dropped"}, false);
  EXPECT_TRUE(ini.Modified());
  ini.ReadSectionLines("Raw", lines, true);
  EXPECT_EQ(lines, (TStringList{"a=b"}));
  EXPECT_EQ(ini.ReadString("Raw", "a", "plain lines are no keys"), "plain lines are no keys");

  ini.AddSection("New", std::make_unique<TIniSection>());
  EXPECT_EQ(ini.ReadString("New", "?", ""), "?");
  auto other = std::make_unique<TIniSection>();
  other->AddLine("k=v");
  // An existing name, compared ignoring case, makes AddSection ignore the new section.
  ini.AddSection("a", std::move(other));  // the name exists: ignored
  EXPECT_EQ(ini.ReadString("A", "k", ""), "");
  // GetSectionText joins the section's lines with CR.
  EXPECT_EQ(ini.getSectionByName("B")->GetSectionText(), "; c\rplain\rA=2\ra=2\rz=1\rZ=1");
  ini.ClearSection("b");
  // ClearSection matches b to B and removes the whole section, leaving A, Raw and New, which makes
  // three.
  EXPECT_EQ(ini.getSectionByName("B"), nullptr);
  EXPECT_EQ(ini.Count(), 3u);
}

TEST(IniText, LoadingAnotherFileMarksTheDocumentForItsOwnFile) {
  test::TTempDir dir;
  WriteFile(dir.Path("other.ini"), "[S]\r\nk=other\r\n");
  {
    TIni ini(dir.Path("mine.ini"));
    // Loading another file keeps the document's own file name and marks it modified. Its
    // destructor then writes the loaded text to mine.ini.
    ini.LoadFromFile(dir.Path("other.ini"));
    EXPECT_TRUE(ini.Modified());
    EXPECT_EQ(ini.FileName(), dir.Path("mine.ini"));
  }
  EXPECT_EQ(ReadFile(dir.Path("mine.ini")), "[S]\r\nk=other\r\n\r\n");
  TIni ini("");
  // A missing file throws EMorphError.
  EXPECT_THROW(ini.LoadFromFile(dir.Path("missing.ini")), EMorphError);
}

}  // namespace qv
