// The table row gadget: column widths from percents, row height from the tallest font, columns
// filled with their backgrounds, setters on missing columns, the fatal stop on bad percents.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DazeVezuv/font_type.h"
#include "DazeVezuv/static_text_gadget.h"
#include "GFX/font.h"
#include "pexal/quarn_screen.h"
#include "pexal/screen_frame.h"
#include "pexal/screens/perf_line.h"

namespace {

const GadColor kWhite{255, 255, 255};
const GadColor kRed{200, 0, 0};
const GadColor kGreen{0, 160, 0};
const GadColor kBlue{0, 0, 220};

class PerfLineTest : public pexaltest::QuarnScreen {
 protected:
  void SetUp() override {
    QuarnScreen::SetUp();
    if (!std::getenv("QUARN_GAME_DIR")) GTEST_SKIP() << "QUARN_GAME_DIR not set (the fonts)";
    Root().GoToScreen(14);  // nothing but the root's background
  }
  // A row of the given width at (x, y) on the root with three cells.
  PerfLine* Row(int width, int p0, int p1, int p2, int x = 20, int y = 40) {
    auto* row = new PerfLine("testline");
    Root().AddLastChild(row);
    row->SetPosition(x, y);
    row->SetSize(width, 1);
    const FontType font = FontType::FontTypeByName("fix6x12.fnt");
    row->AddCell(font, kWhite, kRed, 2, p0, "left");
    row->AddCell(font, kWhite, kGreen, 2, p1, "12");
    row->AddCell(font, kWhite, kBlue, 2, p2, "34");
    return row;
  }
  void Redraw() {
    app->AddDirtyRect(Root().GetRect());
    Frame();
  }
  uint32_t At(int x, int y) { return pexaltest::ScreenRgb(screen, x, y); }
  uint32_t Colour(const GadColor& c) { return pexaltest::OnScreen(screen, c.r, c.g, c.b); }
  // The height of a font's text as the library measures a fixed font, from the font itself.
  static int FontTextHeight(const char* name) {
    const GFX_font* f = FontType::FontTypeByName(name).GetFont();
    return f->ascent - f->descent + f->leading + 1;
  }
};

TEST_F(PerfLineTest, FiftyTwentyFiveTwentyFiveAt317Pixels) {
  PerfLine* row = Row(317, 50, 25, 25);
  row->Layout();
  row->Show(true);
  const int widths[] = {158, 79, 79}, lefts[] = {0, 158, 237};
  const int height = FontTextHeight("fix6x12.fnt") + 4;
  EXPECT_EQ(row->Width(), 317);
  EXPECT_EQ(row->Height(), height);
  for (size_t i = 0; i < 3; ++i) {
    PerfCell* cell = row->GetCell(i);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->width, widths[i]);
    EXPECT_EQ(cell->label->GetX(), lefts[i]);
    EXPECT_EQ(cell->label->Width(), widths[i]);
    EXPECT_EQ(cell->label->Height(), height);
    EXPECT_STREQ(cell->label->GetName(), "cell");
    EXPECT_EQ(cell->label->Parent(), row);
  }
  Redraw();
  pexaltest::SaveScreen(screen, (dir.path().parent_path() / "PerfLine317.png").string());
  // Column backgrounds where no text is (the bottom line of the row); the last column unfilled.
  const int y = 40 + height - 1;
  EXPECT_EQ(At(20, y), Colour(kRed));
  EXPECT_EQ(At(20 + 157, y), Colour(kRed));
  EXPECT_EQ(At(20 + 158, y), Colour(kGreen));
  EXPECT_EQ(At(20 + 236, y), Colour(kGreen));
  EXPECT_EQ(At(20 + 237, y), Colour(kBlue));
  EXPECT_EQ(At(20 + 315, y), Colour(kBlue));
  EXPECT_EQ(At(20 + 316, y), At(19, y)) << "the root's own background";
  EXPECT_NE(At(20 + 316, y), Colour(kBlue));
  // The right-aligned texts are drawn inside their columns, in white.
  int white = 0;
  for (int x = 20 + 237; x < 20 + 316; ++x)
    for (int yy = 40; yy < 40 + height; ++yy) white += At(x, yy) == Colour(kWhite);
  EXPECT_GT(white, 0);
}

TEST_F(PerfLineTest, TheTallerFontSetsTheRowHeight) {
  const int small = FontTextHeight("fix6x12.fnt"), tall = FontTextHeight("fix7x14.fnt");
  ASSERT_GT(tall, small);
  for (size_t tallColumn : {0u, 2u}) {
    PerfLine* row = Row(300, 50, 25, 25);
    row->SetCellFont(tallColumn, "fix7x14.fnt");
    EXPECT_EQ(row->GetCell(tallColumn)->label->GetFontType().GetFont(), FontType::FontTypeByName("fix7x14").GetFont());
    row->Layout();
    EXPECT_EQ(row->Height(), tall + 4) << tallColumn;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(row->GetCell(i)->label->Height(), tall + 4);
    row->Destroy();
  }
  // The built-in font number names the same font as its file.
  PerfLine* row = Row(300, 50, 25, 25);
  row->SetCellFont(1, 2);
  EXPECT_EQ(row->GetCell(1)->font.GetFont(), FontType::FontTypeByName("fix7x14.fnt").GetFont());
}

TEST_F(PerfLineTest, APercentChangedWithoutLayoutChangesNothing) {
  PerfLine* row = Row(317, 50, 25, 25);
  row->Layout();
  row->Show(true);
  Redraw();
  std::vector<uint32_t> before;
  for (int x = 20; x < 20 + 317; ++x) before.push_back(At(x, 40 + row->Height() - 1));
  row->SetCellPercent(0, 20);
  row->SetCellPercent(2, 55);
  Redraw();
  for (int x = 20; x < 20 + 317; ++x) EXPECT_EQ(At(x, 40 + row->Height() - 1), before[size_t(x - 20)]) << x;
  EXPECT_EQ(row->GetCell(0)->width, 158);
  // The next Layout takes the new percents.
  row->Layout();
  EXPECT_EQ(row->GetCell(0)->width, 63);
  EXPECT_EQ(row->GetCell(2)->label->GetX(), 63 + 79);
}

TEST_F(PerfLineTest, MissingColumnsAndRemovedCells) {
  PerfLine* row = Row(300, 50, 25, 25);
  EXPECT_EQ(row->GetCell(3), nullptr);
  EXPECT_EQ(row->GetCell(size_t(-1)), nullptr);
  // Setters past the last cell do nothing (and do not crash).
  row->SetCellText(3, "x");
  row->SetCellFont(3, "fix7x14.fnt");
  row->SetCellColor(5, kRed);
  row->SetCellBackground(5, kRed);
  row->SetCellAlignment(9, 0);
  row->SetCellPercent(3, 100);
  row->RemoveCell(3);
  EXPECT_EQ(row->CellCount(), 3u);
  // Setters on a real column reach the label.
  row->SetCellText(1, std::string("77"));
  row->SetCellAlignment(1, 0);
  row->SetCellColor(1, kGreen);
  row->SetCellBackground(1, kBlue);
  EXPECT_STREQ(row->GetCell(1)->label->GetText(), "77");
  EXPECT_EQ(row->GetCell(1)->label->GetAlignment(), 0);
  EXPECT_EQ(row->GetCell(1)->background.b, 220);
  // A removed cell's label stays a child of the row.
  StaticTextGadget* label = row->GetCell(0)->label;
  row->RemoveCell(0);
  EXPECT_EQ(row->CellCount(), 2u);
  EXPECT_EQ(label->Parent(), row);
  EXPECT_STREQ(row->GetCell(0)->text.c_str(), "77");
}

TEST_F(PerfLineTest, PercentsNotAddingUpTo100AreFatal) {
  PerfLine* row = Row(317, 50, 25, 20);
  EXPECT_EXIT(row->Layout(), ::testing::ExitedWithCode(1), "Performance line Tab Percents don't add up to 100\\.");
}

}  // namespace
