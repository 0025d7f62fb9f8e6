/*
 * Turns a story template and a data file into a form set in running text. Setup joins the
 * sentences and ReadData makes the combo boxes; a box's index in mCombos is the number that "#n"
 * names in the story. Draw walks the template word by word, wraps the lines and moves the boxes
 * into their gaps, so the layout is done while painting. A click on "launch" writes the selected
 * codes before the change of screen.
 */
#include "pexal/screens/skirmish.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "pexal/line_reader.h"
#include "pexal/quarn_root.h"
#include "pexal/screens/skirm_combo.h"
#include "platform/win32/path.h"

namespace {

// The story, sentence by sentence. "#n" is combo box n, "*" ends a paragraph; every text ends
// with a blank, as the flow only takes words that a blank closes.
constexpr const char* kStory[] = {
    "It's #0 in #1 . * ",
    "I'm piloting a #2 #7 quarnpod, in command of #3 group of pilots. * ",
    "In addition to my 'Pod, our squad has #9 #12 quarnpod(s). * ",
    "Our QuarnPods are armed #4 . * ",
    "Our power grid in this area is #5 . * ",
    "We are supported by #10 , #11 , and #13 #8 turrets. * ",
    "We anticipate encountering a #14 force of #6 strength in this area. * ",
    "From our intelligence reports, the enemy units here are #16 . * ",
    "The enemy QuarnPods will probably be armed #17 . * ",
    "The enemy's power grid in this area is #18 . * ",
    ("Intelligence also tells us that the enemy forces have the following support units: #19 , #20 , and #21 "
     "#15 turrets. "),
};
// The sentences use the slots #0 to #21 once each, so the data file needs 22 finished blocks, in
// slot order, to fill every gap.
static_assert(sizeof kStory / sizeof kStory[0] == 11);

constexpr GadColor kGreen{0, 255, 0}, kDarkGreen{0, 127, 0};
constexpr int kMargin = 30, kRightMargin = 60, kParagraphGap = 15, kLineGap = 5, kComboRaise = 3;
constexpr int kMainScreen = 4;
constexpr int kLineMax = 256;

// The text up to the first blank, CR or LF, from pos on; pos moves past it and one blank.
std::string NextWord(const char* line, size_t& pos) {
  // The search also stops at the end of the string, so pos cannot run past it. From "NEW_COMBO
  // clans" the first call gives "NEW_COMBO" and the second "clans".
  const size_t n = std::strcspn(line + pos, " \r\n");
  std::string word(line + pos, n);
  pos += n;
  if (line[pos] == ' ') ++pos;
  return word;
}

// The slot of a word "#n", or -1 when the rest is not a plain decimal number.
int SlotOf(const std::string& word) {
  // At most five digits get through, so n stays below 100000 and cannot overflow. "#12" gives 12,
  // while "#" and "#1x" give -1.
  if (word.size() < 2 || word.size() > 6) return -1;
  int n = 0;
  for (size_t i = 1; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return -1;
    n = n * 10 + (word[i] - '0');
  }
  return n;
}

}  // namespace

Skirmish::Skirmish(const char* name, const char* background, bool transparent)
    : StaticBitmap(name, background, transparent) {
  SetPosition(0, 0);
  SetSize(800, 600);
  Show(true);

  m_launch = new ButtonGadget("launch", "Launch");
  AddLastChild(m_launch);
  m_launch->SetLocalRect(GadRect(325, 544, 325 + 150, 544 + 20));
  m_launch->SetFont("helv17.fnt");
  m_launch->Show(true);

  m_back = new ButtonGadget("back", nullptr, "optexit_up.jpg", "optexit_dn.jpg");
  AddLastChild(m_back);
  m_back->MoveTo(690, 544);
  m_back->SizeToContent();
  m_back->Show(true);
}

Skirmish::~Skirmish() = default;

void Skirmish::Setup() {
  m_template.clear();
  for (const char* sentence : kStory) m_template += sentence;
  ReadData(kDataFile);
}

std::vector<Skirmish::Block> Skirmish::ReadBlocks(const char* fileName) {
  std::vector<Block> blocks;
  LineReader reader(fileName);
  char line[kLineMax];
  bool open = false;  // inside a block
  while (reader.ReadLine(line, kLineMax)) {
    // Inside a block each line is an entry, an empty one too, until a line that is exactly
    // END_COMBO. The line end is cut off first, or that comparison would fail.
    if (open) {
      line[std::strcspn(line, "\r\n")] = '\0';
      if (std::strcmp(line, "END_COMBO") == 0) {
        blocks.back().finished = true;
        open = false;
      } else {
        blocks.back().entries.push_back(line);
      }
      continue;
    }
    size_t pos = 0;
    // A line that starts with a blank gives an empty key and is passed over like an empty line.
    const std::string key = NextWord(line, pos);
    if (key == "NEW_COMBO") {
      blocks.push_back(Block{NextWord(line, pos), {}, false});
      open = true;
    } else if (blocks.empty() && !key.empty()) {
      // An entry with no box to go into: the file was written wrongly.
      GameApp::FatalError("%s", kNoComboText);
    }
    // Blank lines, and lines between blocks, are ignored.
  }
  return blocks;
}

void Skirmish::ReadData(const char* fileName) {
  for (const Block& block : ReadBlocks(fileName)) {
    auto* combo = new SkirmCombo(block.name.c_str(), true);
    AddLastChild(combo);
    combo->SetLocalRect(GadRect(30, 30, 30 + 100, 30 + 20));
    combo->SetBevelWidth(1);
    combo->SetTextAlignment(1);
    combo->Show(false);
    combo->SetTextColor(kGreen);
    combo->SetFaceColor(kDarkGreen);
    combo->SetFont("helv17.fnt");
    for (const std::string& entry : block.entries) combo->AddItem(entry);
    // A box whose block never ends stays a hidden child, out of the story.
    if (!block.finished) continue;
    // Sized once all entries are in; Draw uses this width to place the words after the box.
    combo->SizeToContent();
    // The box gets its slot number here. An unclosed block can only be the last of the file, since
    // a NEW_COMBO line inside it counts as an entry, so leaving it out shifts no other number.
    mCombos.push_back(combo);
  }
  DebugPrintf("# of comboboxes loaded: %d\n", int(mCombos.size()));
}

std::string Skirmish::ConfigText() const {
  std::string text;
  for (const SkirmCombo* combo : mCombos) {
    // Only the code before the blank is written: box "clans" with "3 large" selected gives "clans
    // 3". A key without a blank is written whole, and an empty selection leaves the name and a
    // blank.
    const std::string selection = combo->GetSelection();
    text += std::string(combo->GetName()) + " " + selection.substr(0, selection.find(' ')) + "\r\n";
  }
  return text;
}

bool Skirmish::WriteConfig(const char* fileName) const {
  const std::string text = ConfigText();
  const std::string target = platform::HostPath(fileName);
  const std::string temp = target + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    // The close is checked as well as the write, because buffered data may reach the disk only
    // then. The rename comes last, so the target is replaced by a complete file or not at all.
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    ok = written && closed && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
  }
  if (!ok) DebugPrintf("%s was not written; the old one is kept\n", fileName);
  return ok;
}

intptr_t Skirmish::HandleMemo(GadgetMemo* memo) {
  if (!memo->IsA(ClickMemo::ClassName()) || !memo->GetGadget()) return 0;
  const char* name = memo->GetGadget()->GetName();
  const bool launch = StrICmp(name, "launch") == 0;
  if (launch || StrICmp(name, "back") == 0) {
    // The choices are read from this screen's boxes, so they are written before GoToScreen leaves
    // it.
    if (launch) WriteConfig(kConfigFile);
    static_cast<QuarnRoot*>(GameApp::AppChecked()->GetRoot())->GoToScreen(kMainScreen);
  }
  // Clicks of the boxes (the clans among them) need nothing here.
  return 0;
}

void Skirmish::Draw(const GadRect& clip) {
  StaticBitmap::Draw(clip);
  SetColor(kGreen);
  UseFontByName("helv22.fnt");
  const int h = TextHeight();
  const int space = TextWidth(" ");
  const int limit = Width() - kRightMargin;
  int x = kMargin, y = kMargin;
  // On a screen 800 wide the limit is 740: a word 50 wide at x 700 would end at 750, so it starts
  // the next line at x 30.
  const auto wrapIfPast = [&](int w) {
    if (x + w > limit) {
      y += h + kLineGap;
      x = kMargin;
    }
  };
  size_t start = 0;
  for (size_t end = m_template.find(' '); end != std::string::npos; start = end + 1, end = m_template.find(' ', start)) {
    const std::string word = m_template.substr(start, end - start);
    if (word == "*") {
      y += h + kParagraphGap;
      x = kMargin;
    } else if (!word.empty() && word[0] == '#') {
      const int slot = SlotOf(word);
      if (slot < 0 || size_t(slot) >= mCombos.size()) continue;  // no box for it: nothing drawn
      SkirmCombo* combo = mCombos[size_t(slot)];
      wrapIfPast(combo->Width());
      // A box already in place and shown is left alone, so repainting an unchanged layout does not
      // touch it.
      if (combo->GetLocalRect().left != x || combo->GetLocalRect().top != y - kComboRaise || !combo->IsShown()) {
        combo->MoveTo(x, y - kComboRaise);
        combo->Show(true);
      }
      // No space is added after a box, so the "." behind "#1" starts right at its edge.
      x += combo->Width();
    } else {
      const int w = TextWidth(word.c_str());
      wrapIfPast(w);
      // x and y count from the screen's corner. The boxes take them as they are, being placed in
      // local coordinates; the text needs the corner added.
      DrawText(GetRect().left + x, GetRect().top + y, word.c_str());
      x += w + space;
    }
  }
}
