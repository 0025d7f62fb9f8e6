// Labels: line breaking at the gadget's width in the fixed 6 x 10 test font, alignment, the
// drawn lines, the paging label and the mouse memos.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/paging_text_gadget.h"
#include "DazeVezuv/static_text_gadget.h"
#include "widget_resources.h"

namespace dvtest {
namespace {

class Labels : public WidgetScreen {
 protected:
  int ScreenBits() const override { return 32; }

  StaticTextGadget* Make(const char* text, int width, int alignment) {
    auto* label = new StaticTextGadget("label", text);
    label->SetLocalRect(GadRect(100, 100, 100 + width, 200));
    label->SetAlignment(alignment);
    label->Show(true);
    Root().AddLastChild(label);
    return label;
  }

  // The white runs of a screen row as (start, length).
  std::vector<std::pair<int, int>> Runs(int y) const {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < 640; ++x) {
      if (Rgb(x, y) != 0xFFFFFF) continue;
      if (!runs.empty() && runs.back().first + runs.back().second == x)
        ++runs.back().second;
      else
        runs.push_back({x, 1});
    }
    return runs;
  }

  // The runs one line of text makes at x: a 5-pixel block per character, one blank between,
  // clipped to the gadget's columns [left, right).
  static std::vector<std::pair<int, int>> Expected(const std::string& line, int x, int left, int right) {
    std::vector<std::pair<int, int>> runs;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == ' ') continue;
      const int a = std::max(left, x + int(i) * kGlyphW + kBlockLeft);
      const int b = std::min(right, x + int(i) * kGlyphW + kBlockRight);
      if (a < b) runs.push_back({a, b - a});
    }
    return runs;
  }
};

TEST_F(Labels, WrapsAtWordsCutsLongWordsAndAligns) {
  struct Case {
    const char* text;
    int width;
    int alignment;
    std::vector<std::string> lines;
  } cases[] = {
      {"ab cd", 20, 0, {"ab", "cd"}},            // the first word, the blank and part of the second fit
      {"ab\n\ncd", 100, 0, {"ab", "", "cd"}},    // two newlines: an empty line between
      {"abc def", 24, 0, {"abc", "def"}},        // the width is reached exactly at the blank
      {"abcdefgh", 20, 0, {"abc", "def", "gh"}}, // a long word is cut; the limit char moves on
      {"ab", 12, 0, {"a", "b"}},                 // the character reaching the limit is counted
      {"abc", 3, 0, {"a", "b", "c"}},            // narrower than a glyph: a character a line
      {"abc", 0, 0, {"a", "b", "c"}},
      {"one two   three", 48, 1, {"one two", "three"}},  // blanks after a break are skipped
      {"ab", 31, 1, {"ab"}},
      {"ab", 31, 4, {"ab"}},
      {"ab", 31, 7, {"ab"}},
      {"ab", 31, 2, {"ab"}},
      {"ab", 31, 5, {"ab"}},
      {"ab", 31, 3, {"ab"}},
      {"ab", 31, 8, {"ab"}},
      {"ab", 31, 6, {"ab"}},
      {"ab", 31, 9, {"ab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " width " + std::to_string(c.width) + " align " + std::to_string(c.alignment));
    StaticTextGadget* label = Make(c.text, c.width, c.alignment);
    EXPECT_EQ(label->LineCount(), int(c.lines.size()));
    EXPECT_EQ(label->TextHeight(), int(c.lines.size()) * kGlyphH);
    Frame();
    // Drawn: each line at y = index x 10, x by the alignment (right: one pixel inside the edge).
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const int w = int(c.lines[i].size()) * kGlyphW;
      const int a = c.alignment;
      const int x = (a == 1 || a == 4 || a == 7) ? (c.width - w) / 2 : (a == 2 || a == 5 || a == 8) ? c.width - w - 1 : 0;
      EXPECT_EQ(Runs(100 + int(i) * kGlyphH + 4), Expected(c.lines[i], 100 + x, 100, 100 + c.width)) << "line " << i;
    }
    EXPECT_TRUE(Runs(100 + int(c.lines.size()) * kGlyphH + 4).empty());
    label->Destroy();
    Frame();
    GFX_makeCurrentDC(screen);
    GFX_clearDevice();  // the root draws no background over a transparent label's place
  }
}

TEST_F(Labels, AnEmptyTextHasNoLinesAndFitsToZero) {
  StaticTextGadget* label = Make("", 50, 0);
  EXPECT_EQ(label->LineCount(), 0);
  label->FitHeight();
  EXPECT_EQ(label->Height(), 0);
  label->SetText("word");
  label->FitHeight();
  EXPECT_EQ(label->Height(), kGlyphH);
  EXPECT_TRUE(label->IsTransparent());
  label->SetBackColor(GadColor{1, 2, 3});
  EXPECT_FALSE(label->IsTransparent());
  EXPECT_DEATH(label->SetText(nullptr), "text");
  EXPECT_DEATH(StaticTextGadget("", nullptr), "strlen");
}

TEST_F(Labels, APagingLabelShowsItsFirstPageAndRefusesPagesBeyondItsCapacity) {
  auto* pages = new PagingTextGadget("pages", 2);
  Root().AddLastChild(pages);
  EXPECT_EQ(pages->GetText(), nullptr);
  EXPECT_TRUE(pages->AddPage("first"));
  EXPECT_TRUE(pages->AddPage("second"));
  EXPECT_STREQ(pages->GetText(), "first");
  EXPECT_FALSE(pages->AddPage("third"));
  EXPECT_EQ(pages->GetNumPages(), 2);
  pages->AddPageSlots(1);
  EXPECT_TRUE(pages->AddPage("third"));
  EXPECT_STREQ(pages->GetPage(2), "third");
  EXPECT_STREQ(pages->GetPage(0), "first");
  EXPECT_EQ(pages->GetPage(3), nullptr);
  EXPECT_TRUE(pages->IsA(PagingTextGadget::ClassName()));
  EXPECT_TRUE(pages->IsA(StaticTextGadget::ClassName()));
  // Class names compare by address: a copy of the name (not a literal, which the compiler may
  // share with the class's own) does not match.
  const char copy[] = "PagingText";
  EXPECT_FALSE(pages->IsA(copy));
  EXPECT_DEATH(PagingTextGadget("p", 0), "numPages > 0");
}

TEST_F(Labels, PageTurnsStayOnTheFirstAndLastPage) {
  auto* pages = new PagingTextGadget("pages", 3);
  Root().AddLastChild(pages);
  pages->NextPage();  // no pages: nothing to show
  EXPECT_EQ(pages->GetText(), nullptr);
  for (const char* t : {"one", "two", "three"}) pages->AddPage(t);
  struct Step {
    void (PagingTextGadget::*turn)();
    int page;
  } steps[] = {{&PagingTextGadget::PrevPage, 0}, {&PagingTextGadget::NextPage, 1}, {&PagingTextGadget::NextPage, 2},
               {&PagingTextGadget::NextPage, 2}, {&PagingTextGadget::FirstPage, 0}, {&PagingTextGadget::LastPage, 2},
               {&PagingTextGadget::PrevPage, 1}};
  for (const Step& s : steps) {
    (pages->*s.turn)();
    EXPECT_EQ(pages->GetCurrentPage(), s.page);
    EXPECT_STREQ(pages->GetText(), pages->GetPage(s.page));
  }
}

// A parent that notes the memos of its children.
class Notes : public Gadget {
 public:
  Notes() : Gadget("notes") { SetLocalRect(GadRect(0, 0, 640, 480)); Show(true); }
  intptr_t HandleMemo(GadgetMemo* memo) override {
    std::string line = memo->GetClassName();
    if (memo->IsA(MouseMoveMemo::ClassName()))
      line += " " + std::to_string(static_cast<MouseMoveMemo*>(memo)->GetButtons());
    if (memo->IsA(MouseDownMemo::ClassName()))
      line += " " + std::to_string(static_cast<MouseDownMemo*>(memo)->GetX()) + "," +
              std::to_string(static_cast<MouseDownMemo*>(memo)->GetY());
    Log().push_back(line);
    return 1;
  }
};

TEST_F(Labels, ALabelReportsTheMouseToItsParent) {
  auto* notes = new Notes;
  Root().AddLastChild(notes);
  auto* label = new StaticTextGadget("hot", "spot");
  label->SetLocalRect(GadRect(10, 10, 60, 30));
  label->Show(true);
  notes->AddLastChild(label);
  Mouse('m', 20, 15, 0);
  Mouse('d', 21, 16);
  Mouse('u', 21, 16);
  Mouse('m', 200, 200, 0);
  const std::vector<std::string> expected = {"MouseEnterMemo", "MouseMoveMemo 1", "MouseDownMemo 11,6",
                                             "MouseUpMemo",    "MouseMoveMemo 1", "MouseLeaveMemo"};
  EXPECT_EQ(Log(), expected);
}

}  // namespace
}  // namespace dvtest
