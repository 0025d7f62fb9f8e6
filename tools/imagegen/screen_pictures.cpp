/*
 * Turns a line-by-line text description into RGB pictures held in memory. Each line is split into
 * words, its command is looked up in a table that gives the number and kind of its values, and the
 * parsed values go to a drawing call. A picture line appends a new black picture, and later
 * commands draw on the last one in the list, each over what is already there, so the order of
 * lines matters. The first bad line ends the run with an error, leaving the pictures made so far
 * in the output list.
 */
#include "tools/imagegen/screen_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// Scales each channel in whole numbers and clamps it: 200 at 45 percent gives 90.
Rgb Shade(Rgb c, int percent) {
  auto f = [percent](int v) { return std::clamp(v * percent / 100, 0, 255); };
  return {f(c.r), f(c.g), f(c.b)};
}

Rgb Lighten(Rgb c, int amount) {
  return {std::min(255, c.r + amount), std::min(255, c.g + amount), std::min(255, c.b + amount)};
}

// Draws into a picture it does not own, so the picture must stay in place while the canvas is
// used.
class Canvas {
 public:
  explicit Canvas(RgbPicture& p) : m_p(p) {}

  // Points outside the picture are dropped, so the shapes may hang over an edge. Pixels are three
  // bytes each, row after row from the top.
  void Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= m_p.width || y >= m_p.height) return;
    uint8_t* px = &m_p.rgb[(size_t(y) * size_t(m_p.width) + size_t(x)) * 3];
    px[0] = uint8_t(c.r);
    px[1] = uint8_t(c.g);
    px[2] = uint8_t(c.b);
  }
  void Box(int x, int y, int w, int h, Rgb c) {
    // Clipping the ranges before the loops keeps a huge rectangle from costing more than the
    // picture's own pixels; a zero or negative size draws nothing.
    for (int j = std::max(0, y); j < std::min(m_p.height, y + h); ++j)
      for (int i = std::max(0, x); i < std::min(m_p.width, x + w); ++i) Set(i, j, c);
  }
  void Frame(int x, int y, int w, int h, Rgb c) {
    Box(x, y, w, 1, c);
    Box(x, y + h - 1, w, 1, c);
    Box(x, y, 1, h, c);
    Box(x + w - 1, y, 1, h, c);
  }
  // Two-pixel bevel: light top and left, dark bottom and right (swapped when sunken).
  void Bevel(int x, int y, int w, int h, Rgb c, bool sunken) {
    Box(x, y, w, h, c);
    const Rgb light = Lighten(c, 70), dark = Shade(c, 45);
    const Rgb& tl = sunken ? dark : light;
    const Rgb& br = sunken ? light : dark;
    // Two rings, the second one pixel further in. The bottom and right strips come last, so they
    // own the shared top-right and bottom-left corners.
    for (int k = 0; k < 2; ++k) {
      Box(x + k, y + k, w - 2 * k, 1, tl);
      Box(x + k, y + k, 1, h - 2 * k, tl);
      Box(x + k, y + h - 1 - k, w - 2 * k, 1, br);
      Box(x + w - 1 - k, y + k, 1, h - 2 * k, br);
    }
  }
  void Line(int x0, int y0, int x1, int y1, int width, Rgb c) {
    // One step per pixel of the longer axis leaves no gaps: from 0,0 to 10,4 there are 10 steps,
    // and step 5 lands on 5,2. When both ends coincide steps is 0, and the checks below avoid
    // dividing by it.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int s = 0; s <= steps; ++s) {
      const int x = steps ? x0 + (x1 - x0) * s / steps : x0;
      const int y = steps ? y0 + (y1 - y0) * s / steps : y0;
      // An even width leans to the upper left: width 4 covers x-2 to x+1.
      Box(x - width / 2, y - width / 2, width, width, c);
    }
  }
  void Disc(int cx, int cy, int r, Rgb c) {
    // Radius 0 sets the single centre pixel, and a negative radius draws nothing.
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r) Set(cx + x, cy + y, c);
  }
  void Fill(Rgb top, Rgb bottom) {
    for (int y = 0; y < m_p.height; ++y) {
      // Dividing by height - 1 makes the last row exactly the bottom colour; a picture one row
      // high would otherwise divide by zero.
      const int d = m_p.height > 1 ? m_p.height - 1 : 1;
      const Rgb c{top.r + (bottom.r - top.r) * y / d, top.g + (bottom.g - top.g) * y / d,
                  top.b + (bottom.b - top.b) * y / d};
      Box(0, y, m_p.width, 1, c);
    }
  }
  // A fixed pseudo-random grain, the same on every run.
  void Grain(int amount) {
    // The seed restarts on each call, so the same amount gives the same offsets again.
    uint32_t seed = 12345;
    for (uint8_t& v : m_p.rgb) {
      seed = seed * 1103515245u + 12345u;
      // Maps the random value to -amount..amount: for 3, the remainder 0..6 becomes -3..3. Each
      // colour channel gets its own offset. The amount must not be negative, which the caller's
      // clamp to 0..64 ensures.
      const int delta = int((seed >> 16) % uint32_t(2 * amount + 1)) - amount;
      v = uint8_t(std::clamp(int(v) + delta, 0, 255));
    }
  }

 private:
  RgbPicture& m_p;
};

// Tries the code itself, then the font's default character, or '?' when that is negative. Null
// means the sheet has neither; the result points into the sheet.
const fontmake::Glyph* FindGlyph(const fontmake::Sheet& font, int code) {
  for (const fontmake::Glyph& g : font.glyphs)
    if (g.code == code) return &g;
  const int fallback = font.defaultChar >= 0 ? font.defaultChar : '?';
  for (const fontmake::Glyph& g : font.glyphs)
    if (g.code == fallback) return &g;
  return nullptr;
}

int TextWidth(const fontmake::Sheet& font, const std::string& text, int scale) {
  int width = 0;
  // Unsigned, so that bytes above 127 look up codes 128 to 255 rather than negative ones.
  for (unsigned char ch : text)
    if (const fontmake::Glyph* g = FindGlyph(font, ch)) width += g->width * scale;
  return width;
}

void Text(Canvas& canvas, const fontmake::Sheet& font, int x, int y, int scale, Rgb c, const std::string& text) {
  for (unsigned char ch : text) {
    const fontmake::Glyph* g = FindGlyph(font, ch);
    // A character without a glyph takes no room, just as in TextWidth, so measured and drawn
    // widths agree.
    if (!g) continue;
    for (size_t row = 0; row < g->rows.size(); ++row)
      for (size_t col = 0; col < g->rows[row].size(); ++col)
        if (g->rows[row][col] == '#') canvas.Box(x + int(col) * scale, y + int(row) * scale, scale, scale, c);
    x += g->width * scale;
  }
}

// The largest scale up to `wanted` at which the text fits the width (at least 1).
int FittingScale(const fontmake::Sheet& font, const std::string& text, int width, int height, int wanted) {
  // Keeps a margin of 4 pixels across and 2 down. Text 50 wide at scale 1 in a width of 120 drops
  // from 3 (150) to 2 (100), if the height allows. Scale 1 is kept even when the text does not
  // fit.
  int scale = std::max(1, wanted);
  while (scale > 1 && (TextWidth(font, text, scale) > width - 4 || font.height * scale > height - 2)) --scale;
  return scale;
}

void CentredText(Canvas& canvas, const fontmake::Sheet& font, int x, int y, int w, int h, int scale, Rgb c,
                 const std::string& text) {
  scale = FittingScale(font, text, w, h, scale);
  // Measured only after the scale is settled. Text still too wide at scale 1 sticks out on both
  // sides of the rectangle.
  const int tw = TextWidth(font, text, scale);
  const int th = font.ascent * scale;  // letters without descenders sit in the middle
  Text(canvas, font, x + (w - tw) / 2, y + (h - th) / 2, scale, c, text);
}

bool ParseColour(const std::string& word, Rgb& c) {
  if (word.size() != 7 || word[0] != '#') return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(word.c_str() + 1, &end, 16);
  if (*end != '\0') return false;
  // Red is the top byte: #ff8000 becomes 255, 128, 0.
  c = {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
  return true;
}

bool ParseInt(const std::string& word, int& v) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long n = std::strtol(word.c_str(), &end, 10);
  // The whole word must be a number, so 12x is refused. The range is tested on the long, before
  // narrowing, and also catches values strtol had to limit. On failure v is left as it was.
  if (*end != '\0' || n < -100000 || n > 100000) return false;
  v = int(n);
  return true;
}

// Splits a line into words; a word in double quotes may hold blanks. False for an open quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return false;
      // The quotes are dropped, and an empty pair still yields an empty word, which counts as a
      // value.
      words.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    // A quote inside an unquoted word is an ordinary character; only one at the start of a word
    // opens quoted text.
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    words.push_back(line.substr(i, end - i));
    i = end;
  }
  return true;
}

// How many words each command takes after its name, and which of them are colours ('c'),
// numbers ('n') or free text ('t').
struct Command {
  const char* name;
  const char* args;
};
// The letters stand in the order of the words, and the drawing chain below indexes its numbers and
// colours by that order. A new command needs an entry here and a branch there; with the entry
// alone it would be accepted and draw nothing.
constexpr Command kCommands[] = {
    {"fill", "c"},        {"grain", "n"},           {"box", "nnnnc"},        {"frame", "nnnnc"},
    {"panel", "nnnnc"},   {"sunken", "nnnnc"},      {"button", "nnnnct"},    {"grid", "nnnnnc"},
    {"line", "nnnnnc"},   {"disc", "nnnc"},         {"text", "nnnct"},       {"ctext", "nnnnnct"},
};

}  // namespace

bool DrawScreenPictures(const std::string& description, const fontmake::Sheet& font, std::vector<NamedPicture>& out,
                        std::string& error) {
  std::istringstream lines(description);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::vector<std::string> words;
    if (!SplitWords(line, words)) return fail("a quote is not closed");
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& name = words[0];
    if (name == "picture") {
      int w = 0, h = 0;
      // The word count is tested first, so words[2] and words[3] exist when they are parsed. The
      // size limit keeps a picture to at most 50331648 bytes.
      if (words.size() != 4 || !ParseInt(words[2], w) || !ParseInt(words[3], h) || w <= 0 || h <= 0 || w > 4096 ||
          h > 4096)
        return fail("expected picture FILE W H with a size of 1 to 4096");
      NamedPicture picture;
      picture.file = words[1];
      picture.picture.width = w;
      picture.picture.height = h;
      picture.picture.rgb.assign(size_t(w) * size_t(h) * 3, 0);
      out.push_back(std::move(picture));
      continue;
    }
    const Command* command = nullptr;
    for (const Command& c : kCommands)
      if (name == c.name) command = &c;
    if (!command) return fail("unknown command '" + name + "'");
    if (out.empty()) return fail("'" + name + "' before any picture");
    const std::string kinds = command->args;
    // fill takes an optional second colour.
    const size_t wanted = kinds.size() + 1;
    if (!(words.size() == wanted || (name == "fill" && words.size() == wanted + 1)))
      return fail("'" + name + "' takes " + std::to_string(kinds.size()) + " values");
    std::vector<int> n;
    std::vector<Rgb> colours;
    std::string text;
    for (size_t i = 1; i < words.size(); ++i) {
      // Only fill's optional second colour lies past the end of kinds.
      const char kind = i - 1 < kinds.size() ? kinds[i - 1] : 'c';
      if (kind == 'n') {
        int v = 0;
        if (!ParseInt(words[i], v)) return fail("'" + words[i] + "' is not a number");
        n.push_back(v);
      } else if (kind == 'c') {
        Rgb c;
        if (!ParseColour(words[i], c)) return fail("'" + words[i] + "' is not a colour #rrggbb");
        colours.push_back(c);
      } else {
        text = words[i];
      }
    }
    // Made anew for each command, because adding a picture can move the earlier ones in memory.
    Canvas canvas(out.back().picture);
    if (name == "fill") canvas.Fill(colours[0], colours.size() > 1 ? colours[1] : colours[0]);
    else if (name == "grain") canvas.Grain(std::clamp(n[0], 0, 64));
    else if (name == "box") canvas.Box(n[0], n[1], n[2], n[3], colours[0]);
    else if (name == "frame") canvas.Frame(n[0], n[1], n[2], n[3], colours[0]);
    else if (name == "panel") canvas.Bevel(n[0], n[1], n[2], n[3], colours[0], false);
    else if (name == "sunken") canvas.Bevel(n[0], n[1], n[2], n[3], colours[0], true);
    else if (name == "button") {
      canvas.Bevel(n[0], n[1], n[2], n[3], colours[0], false);
      const Rgb c = colours[0];
      // Weighted brightness, with green counting most, from 0 to 2550. Grey 96 gives 960 and gets
      // light letters; grey 128 gives 1280 and gets dark ones.
      const bool dark = c.r * 3 + c.g * 6 + c.b < 1200;
      CentredText(canvas, font, n[0], n[1], n[2], n[3], 2, dark ? Rgb{240, 240, 230} : Rgb{20, 20, 24}, text);
    } else if (name == "grid") {
      // A step of 0 or less would keep the loops below from ever ending.
      if (n[4] <= 0) return fail("a grid step must be above 0");
      // Lines start on the left and top edges, and the far edge is excluded: width 100 with step
      // 50 draws at 0 and 50, not at 100.
      for (int x = n[0]; x < n[0] + n[2]; x += n[4]) canvas.Box(x, n[1], 1, n[3], colours[0]);
      for (int y = n[1]; y < n[1] + n[3]; y += n[4]) canvas.Box(n[0], y, n[2], 1, colours[0]);
    } else if (name == "line") canvas.Line(n[0], n[1], n[2], n[3], std::max(1, n[4]), colours[0]);
    else if (name == "disc") canvas.Disc(n[0], n[1], n[2], colours[0]);
    else if (name == "text") Text(canvas, font, n[0], n[1], std::max(1, n[2]), colours[0], text);
    else if (name == "ctext") CentredText(canvas, font, n[0], n[1], n[2], n[3], n[4], colours[0], text);
  }
  return true;
}
