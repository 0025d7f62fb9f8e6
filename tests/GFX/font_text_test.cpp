// Fonts made by fontmake: loading both file kinds, the loaders' checks, measuring, and what
// drawing hands to the render vector.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GFX/byte_order.h"
#include "GFX/font.h"
#include "GFX/memory.h"
#include "GFX/state.h"
#include "GFX/text.h"
#include "gfx_file_support.h"
#include "tools/fontmake/font_writer.h"

using namespace filetest;

namespace {

// Each glyph line gives the character and its width, followed by one text row for each pixel row.
// 'A' is wider than 8 pixels and so needs two bytes a row, and the codes between 'A' and 'i' have
// no glyph, which the tests for 'B' rely on.
const char kBitmapSheet[] = R"(name Test Bitmap
type proportional
height 4
ascent 3
leading 1
default ?
glyph ? 3
###
..#
.#.
.#.
glyph A 10
....##....
...#..#...
..######..
.#......#.
glyph i 1
#
.
#
#
)";

const char kFixedSheet[] = R"(name Test Fixed
type fixed
height 2
ascent 2
default 0
glyph 0 8
#......#
.######.
glyph 1 8
########
........
)";

// Stroke y grows upward from the baseline: L starts at its top, (0, 6), and comes down to (0, 0).
// The slash leaves its own cell on the left and below, which gives the font its negative left
// extent and descent.
const char kVectorSheet[] = R"(name Test Vector
type vector
height 8
ascent 6
leading 0
default -
glyph - 4
move 0 3
draw 3 3
glyph L 5
move 0 6
draw 0 0
draw 4 0
glyph / 6
move -2 -2
draw 5 6
)";

// Uses EXPECT and not ASSERT because a fatal assertion cannot be used in a function that returns a
// value. After a failure the test goes on with whatever was read.
fontmake::Sheet Sheet(const char* text) {
  fontmake::Sheet sheet;
  std::string error;
  EXPECT_TRUE(fontmake::ReadSheet(text, sheet, error)) << error;
  return sheet;
}

std::vector<uint8_t> LibraryFile(const char* text) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(fontmake::WriteLibraryFont(Sheet(text), out, error)) << error;
  return out;
}

std::vector<uint8_t> WindowsFile(const char* text) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(fontmake::WriteWindowsFont(Sheet(text), out, error)) << error;
  return out;
}

// The caller owns the returned font and frees it with GFX_free, normally through Keep. It is null
// when the loader refuses the bytes. The MemFile ends with this call, so the font is used without
// its file.
GFX_font* Load(const std::vector<uint8_t>& bytes) {
  MemFile file(bytes);
  return GFX_loadFontExt(file.get(), 0, file.size());
}

// Row y of a bitmap glyph as '#' and '.' (width pixels), read from the font's bits.
std::string GlyphRow(const GFX_font* f, int c, int y) {
  // The byte width table counts bits, rounded up to whole bytes. For 'A' it holds 16, so a row
  // takes 2 bytes, and pixel 9 is bit 0x40 of the second one.
  const int columns = GFX_fontByteWidths(f)[c] / 8;
  const uint8_t* row = GFX_fontGlyphBits(f) + f->offsets[c] + y * columns;
  std::string s;
  for (int x = 0; x < f->widths[c]; ++x) s += row[x / 8] & (0x80 >> (x % 8)) ? '#' : '.';
  return s;
}

class Fonts : public Files {
 protected:
  void TearDown() override {
    // The fonts are freed before the base class takes down what it set up.
    for (GFX_font* f : fonts_) GFX_free(f);
    Files::TearDown();
  }
  // Accepts null, so a load can be wrapped directly and checked afterwards. A font must be handed
  // in once only, since each entry is freed in TearDown.
  GFX_font* Keep(GFX_font* f) {
    if (f) fonts_.push_back(f);
    return f;
  }
  std::vector<GFX_font*> fonts_;
};

TEST_F(Fonts, BitmapSheetLoadsAlikeFromBothFileKindsAndMatchesItsRows) {
  const fontmake::Sheet sheet = Sheet(kBitmapSheet);
  // Both writers start from the same sheet, so one set of expectations serves both loaders; the
  // difference for 'B' is spelled out below.
  for (bool windows : {false, true}) {
    SCOPED_TRACE(windows ? "Windows font" : "library font");
    GFX_font* f = Keep(Load(windows ? WindowsFile(kBitmapSheet) : LibraryFile(kBitmapSheet)));
    ASSERT_NE(f, nullptr) << GFX_resultCode;
    EXPECT_STREQ(f->name, "Test Bitmap");
    EXPECT_EQ(f->type, GFX_proportionalFont);
    EXPECT_EQ(f->height, 4);
    EXPECT_EQ(f->ascent, 3);
    // The ascent less the height: 3 - 4 = -1, one row below the baseline.
    EXPECT_EQ(f->descent, -1);
    EXPECT_EQ(f->leading, 1);
    // For a proportional font this holds the width of the widest glyph, here 'A'.
    EXPECT_EQ(f->fixedWidth, 10);
    for (const fontmake::Glyph& g : sheet.glyphs) {
      EXPECT_EQ(f->widths[g.code], g.width);
      // Width 10 gives (10 + 7) / 8 * 8 = 16, and width 1 gives 8.
      EXPECT_EQ(GFX_fontByteWidths(f)[g.code], (g.width + 7) / 8 * 8);
      for (int y = 0; y < 4; ++y) EXPECT_EQ(GlyphRow(f, g.code, y), g.rows[y]) << char(g.code) << " row " << y;
    }
    // Inside first..last a Windows font has an entry for every code: 'B' is an empty glyph there.
    EXPECT_EQ(f->offsets[uint8_t('B')] == GFX_noGlyph, !windows);
    // Code 0 has no glyph in the sheet, so its table entries show what a missing character is
    // given.
    EXPECT_EQ(f->offsets[0], f->offsets[uint8_t('?')]);  // the default glyph
    EXPECT_EQ(f->widths[0], 3);
  }
}

TEST_F(Fonts, MeasuringFollowsTheSheet) {
  GFX_DC* dc = Make(64, 32);
  ASSERT_NE(dc, nullptr);
  GFX_font* f = Keep(Load(LibraryFile(kBitmapSheet)));
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(GFX_useFont(f), 1);
  EXPECT_EQ(GFX_textHeight(), 4 + 1 + 1);  // ascent - descent + leading + 1
  EXPECT_EQ(GFX_charWidth('A'), 10);
  EXPECT_EQ(GFX_charWidth('B'), 3);   // no glyph: the default's width
  EXPECT_EQ(GFX_charWidth(0xE9), 3);  // characters above 127 too
  // 10 + 1 + 10.
  EXPECT_EQ(GFX_textWidth("AiA"), 21);
  EXPECT_EQ(GFX_textWidth(nullptr), 0);
  GFX_currentDC.spaceExtra = 2;  // once per character for proportional fonts
  // 21 plus 2 for each of the three characters, the last one included.
  EXPECT_EQ(GFX_textWidth("AiA"), 27);

  GFX_font* fixed = Keep(Load(WindowsFile(kFixedSheet)));
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->type, GFX_fixedFont);
  GFX_useFont(fixed);
  // spaceExtra is still 2 here. '!' has no glyph and counts with the default's width, which in a
  // fixed font is the same 8.
  EXPECT_EQ(GFX_textWidth("0110!"), 5 * 8);  // extra space not added
  EXPECT_EQ(GFX_charWidth('x'), 8);
  // Below the first character: the default ("0").
  EXPECT_EQ(fixed->offsets[uint8_t(' ')], GFX_noGlyph);
  EXPECT_EQ(fixed->offsets[0], fixed->offsets[uint8_t('0')]);

  // Without a font, measuring gives 0 instead of reading through the null pointer.
  GFX_currentDC.font = nullptr;
  EXPECT_EQ(GFX_textHeight(), 0);
  EXPECT_EQ(GFX_charWidth('A'), 0);
  EXPECT_EQ(GFX_textWidth("A"), 0);
}

// Glyph offsets 0xFFFE and 0xFFFF both mean "no glyph": the font loads, the character measures
// and draws as the default glyph.
TEST_F(Fonts, BothNoGlyphOffsetsMeasureAndDrawTheDefault) {
  GFX_DC* dc = Make(64, 16);
  ASSERT_NE(dc, nullptr);
  // A colour other than 0, so that drawn pixels differ from the cleared surface.
  GFX_setColor(5);
  // Clears the surface, draws at a fixed point and copies all 16 rows, so two results are equal
  // only if every pixel is.
  auto pixels = [&](const char* text) {
    std::memset(GFX_currentDC.surface, 0, size_t(GFX_currentDC.bytesPerLine) * 16);
    GFX_drawStrXY(2, 2, text);
    return std::vector<uint8_t>(GFX_currentDC.surface, GFX_currentDC.surface + GFX_currentDC.bytesPerLine * 16);
  };
  for (uint16_t none : {uint16_t(0xFFFE), uint16_t(0xFFFF)}) {
    SCOPED_TRACE(none);
    std::vector<uint8_t> bytes = LibraryFile(kBitmapSheet);
    // The offset table follows the 256 one-byte widths and has two bytes for each code. Only the
    // offset of 'A' is changed; its width entry still says 10.
    GFX_putLE16(&bytes[GFX_fontFileHeaderSize + GFX_fontFieldsSize + 256 + 2 * 'A'], none);
    GFX_font* f = Keep(Load(bytes));
    ASSERT_NE(f, nullptr) << GFX_resultCode;
    ASSERT_EQ(GFX_useFont(f), 1);
    EXPECT_EQ(GFX_charWidth('A'), 3);  // the default's width, not the table's 10
    // 3 + 1 + 3, with the default's width in place of each 'A'.
    EXPECT_EQ(GFX_textWidth("AiA"), 7);
    const std::vector<uint8_t> drawn = pixels("A");
    EXPECT_EQ(drawn, pixels("?"));
    // Guards the comparison above, which would also hold if neither string drew anything.
    EXPECT_NE(drawn, std::vector<uint8_t>(drawn.size(), 0));
  }
  GFX_useFont(nullptr);
}

// Headers for the loaders' checks.
std::vector<uint8_t> WindowsHeader(int version, int type, int first, int last, uint32_t bits, uint32_t face) {
  // Fields not set here stay zero, and no glyph table follows the header. A case that must get
  // past the header checks appends its own.
  std::vector<uint8_t> h(GFX_winFontHeaderSize, 0);
  GFX_putLE16(&h[0], uint32_t(version));
  GFX_putLE16(&h[66], uint32_t(type));
  GFX_putLE16(&h[88], 4);  // pixel height
  h[95] = uint8_t(first);
  h[96] = uint8_t(last);
  GFX_putLE32(&h[105], face);
  GFX_putLE32(&h[113], bits);
  return h;
}

TEST_F(Fonts, BadFontFilesGiveTheirResultAndNoFont) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t result;
  };
  std::vector<uint8_t> noNul = LibraryFile(kBitmapSheet);
  noNul[20] = ' ';
  std::vector<uint8_t> shortLibrary = LibraryFile(kBitmapSheet);
  // The width and offset tables alone take 256 + 512 bytes, so a file of 300 ends inside them.
  shortLibrary.resize(300);
  std::vector<uint8_t> outsideGlyph = LibraryFile(kBitmapSheet);
  GFX_putLE16(&outsideGlyph[GFX_fontFileHeaderSize + GFX_fontFieldsSize + 256 + 2 * 'A'], 0x4000);
  // 'i' is one pixel wide in rows of one byte; 200 pixels would be read as rows of 25 bytes.
  std::vector<uint8_t> widerThanRows = LibraryFile(kBitmapSheet);
  widerThanRows[GFX_fontFileHeaderSize + GFX_fontFieldsSize + 'i'] = 200;
  std::vector<uint8_t> badType = LibraryFile(kBitmapSheet);
  GFX_putLE16(&badType[GFX_fontFileHeaderSize], 7);
  std::vector<uint8_t> unendedStrokes = LibraryFile(kVectorSheet);
  unendedStrokes.resize(unendedStrokes.size() - 2);  // the last glyph's closing word
  std::vector<uint8_t> pastFile = WindowsFile(kBitmapSheet);
  pastFile.resize(pastFile.size() - 20);
  std::vector<uint8_t> lastBeforeFirst = WindowsHeader(0x200, 0, 'B', 'A', 126, 130);
  // Padded beyond both offsets, 126 and 130, so that the order of the two characters is at fault
  // and not the length.
  lastBeforeFirst.resize(200, 0);
  // One glyph 248 pixels wide and 4 high: 31 x 4 bytes fits; 200 high would not.
  std::vector<uint8_t> bigGlyph = WindowsHeader(0x200, 0, 'A', 'A', 126, 126 + 31 * 200);
  GFX_putLE16(&bigGlyph[88], 200);
  // Two entries of width and offset, low byte first: 248 pixels at offset 126, then a closing
  // entry of width 0 at 126 + 6200 = 6326, which is 24 * 256 + 182. With the 4 bytes added below,
  // the file holds 6330 bytes, so the offsets stay inside it and the glyph's size is what fails.
  const uint8_t entries[8] = {248, 0, 126, 0, 0, 0, uint8_t((126 + 31 * 200) & 255), uint8_t((126 + 31 * 200) >> 8)};
  bigGlyph.insert(bigGlyph.end(), entries, entries + 8);
  bigGlyph.resize(126 + 31 * 200 + 4, 0);

  const Case cases[] = {
      // Read as a Windows font: its version field is the text's first two bytes.
      {"library header without the NUL after the colon", noNul, grWin2xFontsOnly},
      {"library font shorter than its tables", shortLibrary, grFontCorrupt},
      {"library glyph offset outside the glyph data", outsideGlyph, grFontCorrupt},
      {"library font of an unknown type", badType, grFontCorrupt},
      {"library glyph wider than its byte width", widerThanRows, grFontCorrupt},
      {"vector glyph whose strokes do not end", unendedStrokes, grFontCorrupt},
      {"Windows 3.0 font", WindowsHeader(0x300, 0, 'A', 'A', 126, 126), grWin2xFontsOnly},
      {"Windows vector font", WindowsHeader(0x200, 1, 'A', 'A', 126, 126), grFontCorrupt},
      {"Windows header cut short", std::vector<uint8_t>(100, 0), grFontCorrupt},
      {"Windows glyph past the file", pastFile, grFontCorrupt},
      {"Windows last before first", lastBeforeFirst, grFontCorrupt},
      {"Windows glyph over 512 bytes", bigGlyph, grFontCorrupt},
      {"empty file", {}, grFontCorrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The load comes first because GFX_resultCode is read as the outcome of that call.
    EXPECT_EQ(Load(c.bytes), nullptr);
    EXPECT_EQ(GFX_resultCode, c.result);
  }
}

TEST_F(Fonts, WindowsDefaultCharacterOutsideTheRangeFallsBackToTheFirst) {
  struct Case {
    // Counted from '?', so 'i' is 105 - 63 = 42. The value 250 would mean code 313, past the last
    // character. The sheet's own default is '?' as well, so the case with 'i' is the one that
    // shows the field is used.
    uint8_t field;  // default character - first character
    int glyph;
  } cases[] = {{uint8_t('i' - '?'), 'i'}, {250, '?'}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = WindowsFile(kBitmapSheet);
    // Byte 97 comes right after the first and last characters, at 95 and 96.
    bytes[97] = c.field;
    GFX_font* f = Keep(Load(bytes));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->offsets[0], f->offsets[c.glyph]);
    EXPECT_EQ(f->widths[0], f->widths[c.glyph]);
  }
}

TEST_F(Fonts, ByNameFontsAreSearchedUnderFonts) {
  std::filesystem::create_directories("FONTS");
  WriteFile("FONTS/good.fnt", WindowsFile(kFixedSheet));
  WriteFile("FONTS/v3.fnt", WindowsHeader(0x300, 0, 'A', 'A', 126, 126));
  GFX_font* f = Keep(GFX_loadFont("good.fnt"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GFX_availableFont("good.fnt"), 1);
  // The file exists, but being found is not enough: its header is checked too, and the result code
  // says why it was refused.
  EXPECT_EQ(GFX_availableFont("v3.fnt"), 0);
  EXPECT_EQ(GFX_resultCode, grWin2xFontsOnly);
  EXPECT_EQ(GFX_loadFont("missing.fnt"), nullptr);
  EXPECT_EQ(GFX_resultCode, grFontNotFound);
  EXPECT_EQ(GFX_availableFont("missing.fnt"), 0);
}

TEST_F(Fonts, TheDemoFontsOfTheGameDirectoryLoad) {
  const char* dir = std::getenv("QUARN_GAME_DIR");
  // An unset variable fails the test; it is not skipped.
  ASSERT_NE(dir, nullptr);
  struct Case {
    const char* file;
    int16_t type;
    int widthOfA;
  } cases[] = {{"DEMO.FNT", GFX_proportionalFont, 4}, {"SEGMENT.FNT", GFX_vectorFont, 6}};
  // Selecting and measuring a font work on the current DC, so one has to exist first.
  ASSERT_NE(Make(16, 16), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> bytes = ReadFile(std::string(dir) + "/FONTS/" + c.file);
    ASSERT_FALSE(bytes.empty());
    GFX_font* f = Keep(Load(bytes));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, c.type);
    GFX_useFont(f);
    EXPECT_EQ(GFX_charWidth('A'), c.widthOfA);
    EXPECT_NE(f->offsets[uint8_t('0')], GFX_noGlyph);
  }
}

// What text drawing hands to the render vector.
std::vector<std::string> g_calls;

// Puts a space before each value, so the results can be appended directly to a word such as
// "glyph".
std::string Join(std::initializer_list<long> values) {
  std::string s;
  for (long v : values) s += " " + std::to_string(v);
  return s;
}

void RecordString(int x, int y, const char* text) { g_calls.push_back("string" + Join({x, y}) + " " + text); }

// Writes the strokes as text up to the first word that is not a stroke. It returns the address
// after that closing word, where the next glyph's data would start. The ratios are recorded in
// argument order: both numerators, then both denominators.
const uint16_t* RecordGlyph(int x, int y, const uint16_t* words, int xn, int yn, int xd, int yd) {
  std::string s = "glyph" + Join({x, y, xn, yn, xd, yd});
  for (; GFX_isStrokeWord(*words); ++words) {
    const GFX_stroke st = GFX_decodeStroke(*words);
    s += std::string(st.move ? " m" : " d") + std::to_string(st.x) + "," + std::to_string(st.y);
  }
  g_calls.push_back(s);
  return words + 1;
}

void RecordLine(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2) {
  // The shift drops the fraction downward, so 50.86 is recorded as 50.
  g_calls.push_back("line" + Join({x1 >> 16, y1 >> 16, x2 >> 16, y2 >> 16}));
}

void RecordSpan(int y, int x1, int x2) { g_calls.push_back("span" + Join({y, x1, x2})); }

class Text : public Fonts {
 protected:
  void SetUp() override {
    Fonts::SetUp();
    dc_ = Make(200, 100);
    ASSERT_NE(dc_, nullptr);
    // The recorders are written into the current DC, so this has to come after Make. Ordinary and
    // stippled lines are recorded alike.
    GFX_currentDC.r.more.drawStrBitmap = RecordString;
    GFX_currentDC.r.more.drawCharVector = RecordGlyph;
    GFX_currentDC.r.active.line = RecordLine;
    GFX_currentDC.r.more.stippleLine = RecordLine;
    g_calls.clear();
  }
  GFX_DC* dc_ = nullptr;
};

TEST_F(Text, BitmapStringsGoToTheDriverAtScreenPositions) {
  GFX_useFont(Keep(Load(LibraryFile(kBitmapSheet))));
  GFX_setViewport(10, 20, 150, 90);
  GFX_drawStrXY(5, 6, "AiA");
  GFX_moveToCoord(1, 2);
  GFX_drawStr("iA");
  // The viewport origin (10, 20) is added to each position: (5, 6) becomes (15, 26).
  EXPECT_EQ(g_calls, (std::vector<std::string>{"string 15 26 AiA", "string 11 22 iA"}));
  // The position moves on by the width of "iA", 1 + 10, and stays relative to the viewport.
  EXPECT_EQ(GFX_getX(), 1 + 11);

  // Direction 0 runs left, 1 up, 2 right and 3 down, each moving the position by 11. With centred
  // or right justification it stays at (20, 40).
  struct Case {
    uint32_t direction;
    int justify;
    int x, y;
  } moves[] = {{2, 0, 31, 40}, {0, 0, 9, 40}, {1, 0, 20, 29}, {3, 0, 20, 51}, {2, 1, 20, 40}, {2, 2, 20, 40}};
  for (const Case& c : moves) {
    SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.justify));
    GFX_moveToCoord(20, 40);
    GFX_setTextDirection(c.direction);
    GFX_setTextJustify(c.justify, 0);
    GFX_drawStr("iA");
    EXPECT_EQ(GFX_getX(), c.x);
    EXPECT_EQ(GFX_getY(), c.y);
  }
}

TEST_F(Text, VectorGlyphsReachTheDriverRotatedScaledAndPlaced) {
  GFX_font* f = Keep(Load(LibraryFile(kVectorSheet)));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->type, GFX_vectorFont);
  // Both extents come from the slash, whose strokes run from x = -2 to x = 5.
  EXPECT_EQ(f->leftExtent, -2);
  EXPECT_EQ(f->rightExtent, 5);
  GFX_useFont(f);
  // The font and its glyph data lie in one block, so the copy covers both. It is compared after
  // all directions are drawn, to show that turning the strokes does not change the font.
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(f),
                                    reinterpret_cast<uint8_t*>(f) + sizeof(GFX_font) + f->dataSize);
  GFX_setViewport(10, 10, 190, 90);
  GFX_setTextSize(2, 1, 3, 2);  // x 2/1, y 3/2
  // 5 * 2 / 1 = 10. The height below is 9 * 3 / 2 = 13.5, cut to 13.
  EXPECT_EQ(GFX_charWidth('L'), 10);
  EXPECT_EQ(GFX_charWidth('?'), 8);  // the default glyph "-"
  EXPECT_EQ(GFX_textHeight(), 13);    // (6 + 2 + 0 + 1) x 3 / 2

  // The point (50, 40) lies at (60, 50) on the screen. L is 10 wide at this size, so the second
  // glyph starts 10 further along the text direction. '?' is not in the sheet and is drawn as "-".
  // Going up or down, the x and y ratios change places along with the coordinates.
  struct Case {
    uint32_t direction;
    int justH, justV;
    std::vector<std::string> calls;
  } cases[] = {
      // Rightward, left/baseline: the origin is the point; L then the default glyph.
      {2, 0, 3, {"glyph 60 50 2 3 1 2 m0,6 d0,0 d4,0", "glyph 70 50 2 3 1 2 m0,3 d3,3"}},
      // Top: moved down by the scaled ascent (9); centre: back by half of 18.
      {2, 1, 0, {"glyph 51 59 2 3 1 2 m0,6 d0,0 d4,0", "glyph 61 59 2 3 1 2 m0,3 d3,3"}},
      // Leftward: strokes turned half round, the advance to the left.
      {0, 0, 3, {"glyph 60 50 2 3 1 2 m0,-6 d0,0 d-4,0", "glyph 50 50 2 3 1 2 m0,-3 d-3,-3"}},
      // Upward: (x, y) to (-y, x), the y ratio on stroke x; advance up the screen.
      {1, 0, 3, {"glyph 60 50 3 2 2 1 m-6,0 d0,0 d0,4", "glyph 60 40 3 2 2 1 m-3,0 d-3,3"}},
      // Downward: (x, y) to (y, -x); bottom justification moves left by the scaled descent (-3).
      {3, 0, 2, {"glyph 63 50 3 2 2 1 m6,0 d0,0 d0,-4", "glyph 63 60 3 2 2 1 m3,0 d3,-3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    g_calls.clear();
    GFX_setTextDirection(c.direction);
    GFX_setTextJustify(c.justH, c.justV);
    GFX_drawStrXY(50, 40, "L?");
    EXPECT_EQ(g_calls, c.calls);
  }
  const std::vector<uint8_t> after(reinterpret_cast<uint8_t*>(f),
                                   reinterpret_cast<uint8_t*>(f) + sizeof(GFX_font) + f->dataSize);
  EXPECT_EQ(before, after);
}

TEST_F(Text, VectorGlyphsAtTheClipEdgeOrWithAWidePenAreDrawnWithLines) {
  GFX_useFont(Keep(Load(LibraryFile(kVectorSheet))));
  GFX_setTextJustify(0, 3);
  GFX_drawStrXY(1, 50, "/");  // reaches x = -1: crosses the left edge
  // The stroke runs from (-1, 52) to (6, 44). At x = 0 its y is 52 - 8 / 7 = 50.86, recorded as
  // 50.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"line 0 50 6 44"}));  // clipped by the line primitive
  g_calls.clear();
  GFX_drawStrXY(-30, 50, "/");  // wholly outside
  EXPECT_TRUE(g_calls.empty());
  GFX_setPenSize(2, 2);
  // Put in again after GFX_setPenSize, so that the drawing below meets the recorders whatever
  // vectors the pen change selects.
  GFX_currentDC.r.active.line = RecordLine;
  GFX_currentDC.r.active.scanLine = RecordSpan;
  GFX_drawStrXY(50, 50, "L");
  // The upright stroke arrives as a line. The foot, from x = 50 to 54, becomes one span for each
  // of the two pen rows and ends at 54 + 2 = 56, exclusive.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"line 50 44 50 50", "span 50 50 56", "span 51 50 56"}));
}

std::vector<std::string> g_path;
void PathMove(int x, int y) { g_path.push_back("m" + std::to_string(x) + "," + std::to_string(y)); }
void PathDraw(int x, int y) { g_path.push_back("d" + std::to_string(x) + "," + std::to_string(y)); }

TEST_F(Text, VectorPathWalksAtScaleOneAndRestoresTheSettings) {
  GFX_useFont(Keep(Load(LibraryFile(kVectorSheet))));
  GFX_setTextSize(3, 1, 3, 1);
  GFX_setTextJustify(2, 0);  // right, top: x - width, y - ascent
  g_path.clear();
  GFX_vecFontPath(100, 50, "L-", PathMove, PathDraw);
  // The width is taken unscaled, 5 + 4 = 9, so the text starts at 100 - 9 = 91. The y origin is 50
  // - 6 = 44 and stroke y is added to it, so the top of L at 6 gives 50. The "-" follows 5 further
  // on, at 96.
  EXPECT_EQ(g_path, (std::vector<std::string>{"m91,50", "d91,44", "d95,44", "m96,47", "d99,47"}));
  int nx, dx, ny, dy, h, v;
  GFX_getTextSize(&nx, &dx, &ny, &dy);
  GFX_getTextJustify(&h, &v);
  // Packs each pair into one number: 31 is the size 3 / 1 set above, and 20 below is justification
  // 2, 0.
  EXPECT_EQ(nx * 10 + dx, 31);
  EXPECT_EQ(h * 10 + v, 20);
}

TEST_F(Text, AZeroTextSizeDenominatorLeavesSizesUnscaled) {
  GFX_useFont(Keep(Load(LibraryFile(kVectorSheet))));
  // With a zero denominator the numerator 2 has no effect: the width stays 5 and the height 6 + 2
  // + 0 + 1 = 9.
  GFX_setTextSize(2, 0, 2, 0);
  EXPECT_EQ(GFX_charWidth('L'), 5);
  EXPECT_EQ(GFX_textHeight(), 9);
  GFX_drawStrXY(50, 50, "L");
  EXPECT_EQ(g_calls.size(), 1u);
}

}  // namespace

namespace {

// fontmake --scale: a 2-row base doubled, as a proportional, a fixed and a bold font.
TEST(ScaledSheets, NearestNeighbourRowsCellsAndBold) {
  fontmake::Sheet base;
  std::string error;
  ASSERT_TRUE(fontmake::ReadSheet("name Base\ntype proportional\nheight 2\nascent 2\nleading 1\n"
                                  "glyph A 2\n#.\n.#\nglyph B 4\n####\n#..#\n",
                                  base, error))
      << error;
  fontmake::Sheet out;
  // The settings are the new height, the cell width (0 keeps the font proportional), bold, and the
  // name. Height 2 to 4 doubles each row and column, while the leading stays at 1.
  ASSERT_TRUE(fontmake::ScaleSheet(base, {4, 0, false, "Big"}, out, error)) << error;
  EXPECT_EQ(out.name, "Big");
  EXPECT_EQ(out.type, 3);
  EXPECT_EQ(out.height, 4);
  EXPECT_EQ(out.ascent, 4);
  EXPECT_EQ(out.leading, 1);
  ASSERT_EQ(out.glyphs.size(), 2u);
  EXPECT_EQ(out.glyphs[0].rows, (std::vector<std::string>{"##..", "##..", "..##", "..##"}));
  EXPECT_EQ(out.glyphs[1].width, 8);

  ASSERT_TRUE(fontmake::ScaleSheet(base, {2, 4, false, ""}, out, error)) << error;
  EXPECT_EQ(out.type, 2);
  // The widest glyph, B, fills the cell of 4. A is 2 wide and gets (4 - 2) / 2 = 1 empty column on
  // its left.
  EXPECT_EQ(out.glyphs[0].width, 4);  // the narrow glyph in the middle of the widest one's cell
  EXPECT_EQ(out.glyphs[0].rows, (std::vector<std::string>{".#..", "..#."}));

  ASSERT_TRUE(fontmake::ScaleSheet(base, {2, 0, true, ""}, out, error)) << error;
  // Bold adds each row to itself moved one pixel right: "#." becomes "##.".
  EXPECT_EQ(out.glyphs[0].rows, (std::vector<std::string>{"##.", ".##"}));  // one column wider
  std::vector<uint8_t> file;
  EXPECT_TRUE(fontmake::WriteLibraryFont(out, file, error)) << error;

  // A height of 0 is refused, and so is a vector sheet below, as there are no pixel rows to scale.
  EXPECT_FALSE(fontmake::ScaleSheet(base, {0, 0, false, ""}, out, error));
  fontmake::Sheet vector;
  ASSERT_TRUE(fontmake::ReadSheet("type vector\nheight 8\nglyph A 4\nmove 0 0\ndraw 3 3\n", vector, error)) << error;
  EXPECT_FALSE(fontmake::ScaleSheet(vector, {4, 0, false, ""}, out, error));
}

// Shrunk, every inked source column and row lands somewhere: a one-pixel stem in a column that
// no new pixel's centre falls on stays (a "1" at eight ninths of its size kept only its flag and
// foot, and read as a colon).
TEST(ScaledSheets, ShrunkGlyphsKeepTheirOnePixelStrokes) {
  fontmake::Sheet base;
  std::string error;
  ASSERT_TRUE(fontmake::ReadSheet("name Base\ntype proportional\nheight 3\nascent 3\nleading 0\n"
                                  "glyph 1 3\n.#.\n.#.\n###\n",
                                  base, error))
      << error;
  fontmake::Sheet out;
  ASSERT_TRUE(fontmake::ScaleSheet(base, {2, 0, false, ""}, out, error)) << error;
  ASSERT_EQ(out.glyphs.size(), 1u);
  EXPECT_EQ(out.glyphs[0].width, 2);
  // The centres of the two new columns fall at 0.75 and 2.25 of the old ones and miss the stem in
  // column 1, so sampling there would leave the top row empty. The stem goes to the right column
  // instead, and the middle row merges with the foot.
  EXPECT_EQ(out.glyphs[0].rows, (std::vector<std::string>{".#", "##"}));
  ASSERT_TRUE(fontmake::ScaleSheet(base, {2, 0, true, ""}, out, error)) << error;
  // The bold pixel is added after shrinking, so ".#" becomes ".##" and the glyph is 3 wide again.
  EXPECT_EQ(out.glyphs[0].rows, (std::vector<std::string>{".##", "###"}));
}

}  // namespace
