/*
 * Parses the text file that scripts a mission's briefing map and debriefing, and hands out the
 * result. Load reads it line by line, and ParseLine passes each line to the parser for the section
 * named by m_state; the parsers switch that state at the opening and closing words. Paths, events,
 * page texts and debriefing blocks are collected in vectors, with raw "current" pointers to the
 * item being filled. After the last line the events are sorted and their path names checked.
 * Errors go to FatalError, and the code after such a check uses the checked value as if the call
 * does not come back.
 */
#include "pexal/map_events.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/game_app.h"
#include "pexal/line_reader.h"
#include "pexal/text_helpers.h"

namespace {

// The delimiter sets of the file's lines.
constexpr const char* kBlank = " \n\r\t";
constexpr const char* kWords = " ,\n\r\t";
constexpr const char* kQuoted = " ,\n\r\t\"";
constexpr const char* kText = "\"\n\r";
constexpr const char* kScale = " %,\n\r\t";

constexpr int kLineBytes = 256;
constexpr size_t kTimeWordBytes = 32;

// Splits a line in place, each token delimited by any character of the set given with that
// token (runs of delimiters count as one; the delimiter after a token is consumed).
class Tokens {
 public:
  // The line must be writable and outlive the tokens, which are pointers into it.
  explicit Tokens(char* line) : m_p(line) {}
  char* Next(const char* delims) {
    m_p += std::strspn(m_p, delims);
    if (!*m_p) return nullptr;
    char* token = m_p;
    m_p += std::strcspn(m_p, delims);
    // Just one delimiter is consumed here; what follows is judged by the next call's set. After
    // the last number in COLOR 255 0 0 "Hill 5" the blank is gone, and a call with kText skips the
    // quote and returns Hill 5 in one piece.
    if (*m_p) *m_p++ = '\0';
    return token;
  }

 private:
  char* m_p;
};

bool Is(const char* word, const char* keyword) { return word && StrICmp(word, keyword) == 0; }

// The leading decimal digits (with a sign), saturated to +-INT_MAX (so that it may be negated);
// anything else is 0.
int ReadInt(const char* s) {
  // Null counts as 0. Leading blanks are not skipped, which is enough for tokens already cut at
  // blanks; "-12ab" gives -12.
  if (!s) return 0;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  long long v = 0;
  // The cap at 2 to the power 40 lies far above INT_MAX, so the clamp below still sees an
  // overflow, while v * 10 can never leave the range of long long however many digits follow.
  for (; *s >= '0' && *s <= '9'; ++s) v = std::min<long long>(v * 10 + (*s - '0'), 1LL << 40);
  if (negative) v = -v;
  return static_cast<int>(std::clamp<long long>(v, -INT_MAX, INT_MAX));
}

// A leading decimal number with an optional fraction ("2.5"); anything else is 0.
double ReadDecimal(const char* s) {
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  double v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) v = std::min(v * 10 + (*s - '0'), 1e12);
  if (*s == '.') {
    double scale = 0.1;
    // Each digit weighs a tenth of the one before: "2.75" is 2 + 0.7 + 0.05.
    for (++s; *s >= '0' && *s <= '9'; ++s, scale /= 10) v += (*s - '0') * scale;
  }
  return negative ? -v : v;
}

// Out-of-range values are pinned, not wrapped: "300" gives 255 and "-5" gives 0.
uint8_t ReadByte(const char* s) { return static_cast<uint8_t>(std::clamp(ReadInt(s), 0, 255)); }

// Every two-character sequence backslash-n becomes a newline.
std::string Unescape(const char* s, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    // The bound on i + 1 keeps a backslash at the very end as an ordinary character instead of
    // reading past the text.
    if (s[i] == '\\' && i + 1 < n && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The time word as the parser sees it: at most 31 characters.
std::string TimeWord(const char* s) { return std::string(s, strnlen(s, kTimeWordBytes - 1)); }

}  // namespace

GadPoint MapPath::GetPoint(int i) const {
  // An index outside the path gives (-1, -1), so callers have to test the index, as a path may
  // hold that point itself.
  if (i < 0 || i >= GetNumPoints()) return GadPoint{-1, -1};
  return m_points[static_cast<size_t>(i)];
}

MapEventCommand* MapEvent::FirstCommand() {
  // The cursor belongs to the event, so two walks over the same event at once would disturb each
  // other; each walk starts here.
  m_cursor = 0;
  return m_commands.empty() ? nullptr : m_commands[0].get();
}

MapEventCommand* MapEvent::NextCommand() {
  // The cursor stops at the end, so further calls keep returning null until FirstCommand rewinds
  // it.
  if (m_cursor < m_commands.size()) ++m_cursor;
  return m_cursor < m_commands.size() ? m_commands[m_cursor].get() : nullptr;
}

DebriefPage* DebriefData::GetPage(int i) const {
  if (i < 0 || i >= GetNumPages()) return nullptr;
  return m_pages[static_cast<size_t>(i)].get();
}

MapEvents::MapEvents() = default;
MapEvents::~MapEvents() = default;

bool MapEvents::Load(const char* fileName) {
  m_reader = std::make_unique<LineReader>(fileName);
  if (!m_reader->IsLoaded()) GameApp::FatalError("Couldn't open Events file: '%s'", fileName ? fileName : "");
  char buffer[kLineBytes];
  while (m_reader->ReadLine(buffer, kLineBytes)) {
    // Counts what ReadLine delivers, not line feeds: a line longer than 255 bytes arrives in
    // pieces, and each piece is counted and parsed as a line of its own.
    ++m_lineNumber;
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    if (!buffer[0]) continue;
    const char* first = buffer + std::strspn(buffer, " \t");
    // This comes before the state is looked at, so a line of briefing text that starts with ';' or
    // '/' is dropped as well.
    if (*first == ';' || *first == '/') continue;
    ParseLine(buffer);
  }
  // The sort is stable so that events with equal start times keep their order in the file. It
  // moves the owning pointers, not the events themselves.
  std::stable_sort(m_events.begin(), m_events.end(),
                   [](const auto& a, const auto& b) { return a->GetStartTime() < b->GetStartTime(); });
  // Paths are checked only now, so a command may name a path that is defined further down in the
  // file.
  CheckPaths();
  m_eventCursor = 0;
  return true;
}

void MapEvents::ParseLine(char* line) {
  // 0 is the top level, 1 a path, 2 an event, 3 briefing text, 4 the debriefing section and 5 one
  // block within it. State 5 returns to 4, the others return to 0.
  switch (m_state) {
    case 0: ParseTopLevel(line); break;
    case 1: ParsePath(line); break;
    case 2: ParseEventLine(line); break;
    case 3: ParseBriefingText(line); break;
    case 4: ParseDebriefing(line); break;
    case 5: ParseDebriefPage(line); break;
  }
}

void MapEvents::ParseTopLevel(char* line) {
  Tokens t(line);
  const char* word = t.Next(kBlank);
  if (!word) return;
  if (Is(word, "BRIEFINGTEXT")) {
    // The page being collected sits at index m_pageCount, and the count is raised only at ENDTEXT.
    // With two finished pages the vector grows to 3 and the new text goes to index 2.
    m_pageTexts.resize(static_cast<size_t>(m_pageCount) + 1);
    m_pageTexts[static_cast<size_t>(m_pageCount)].clear();
    m_state = 3;
  } else if (Is(word, "DEBRIEFING")) {
    m_state = 4;
  } else if (Is(word, "SOUNDFILE")) {
    const char* name = t.Next(kBlank);
    if (!name) GameApp::FatalError("SoundFile missing at line: %d", m_lineNumber);
    if (!ArchiveFileExists(name)) GameApp::FatalError("Acutal SoundFile missing at line: %d", m_lineNumber);
    m_soundFile = name;
  } else if (Is(word, "MAPFILE")) {
    const char* name = t.Next(kBlank);
    if (!name) GameApp::FatalError("MapFile missing at line: %d", m_lineNumber);
    if (!ArchiveFileExists(name)) GameApp::FatalError("Acutal MapFile missing at line: %d", m_lineNumber);
    m_mapFile = name;
  } else if (Is(word, "NEWPATH")) {
    const char* label = t.Next(kBlank);
    if (!label) GameApp::FatalError("Path name missing at line: %d", m_lineNumber);
    m_paths.push_back(std::make_unique<MapPath>(label));
    // The pointer stays valid when m_paths grows, since the vector holds owning pointers and the
    // path itself does not move.
    m_currentPath = m_paths.back().get();
    m_state = 1;
  } else if (Is(word, "EVENT")) {
    const char* start = t.Next(kBlank);
    if (!start) GameApp::FatalError("Start time missing at line: %d", m_lineNumber);
    const std::string startWord = TimeWord(start);
    std::string durationWord;
    // The duration is optional: "EVENT 0:05 for 0:02" starts at 5000 ms and lasts 2000, while
    // without "for" the duration is 0.
    if (Is(t.Next(kBlank), "for")) {
      const char* duration = t.Next(kBlank);
      if (!duration) GameApp::FatalError("Duration time missing at line: %d", m_lineNumber);
      durationWord = TimeWord(duration);
    }
    const int startMs = ParseTime(startWord.c_str());
    const int durationMs = durationWord.empty() ? 0 : ParseTime(durationWord.c_str());
    m_events.push_back(std::make_unique<MapEvent>(startMs, durationMs));
    m_currentEvent = m_events.back().get();
    m_state = 2;
  } else {
    GameApp::FatalError("Unrecognized section name on line: %d", m_lineNumber);
  }
}

void MapEvents::ParsePath(char* line) {
  Tokens t(line);
  // Each line gives one point, as in "10, 20"; anything after the second number is ignored.
  const char* x = t.Next(kWords);
  if (!x) return;
  if (Is(x, "ENDPATH")) {
    m_currentPath = nullptr;
    m_state = 0;
    return;
  }
  const char* y = t.Next(kWords);
  if (!y) GameApp::FatalError("Path point without y coord at line: %d", m_lineNumber);
  m_currentPath->AddPoint(ReadInt(x), ReadInt(y));
}

void MapEvents::ParseBriefingText(char* line) {
  Tokens t(line);
  const char* text = t.Next(kText);
  if (!text) return;
  // Blanks are not delimiters in kText, so the closing word must have none before or after it; an
  // indented ENDTEXT would be taken as page text.
  if (Is(text, "ENDTEXT")) {
    ++m_pageCount;
    m_state = 0;
    return;
  }
  // Lines are joined with nothing between them. A break on the page has to be written as
  // backslash-n in the file.
  m_pageTexts[static_cast<size_t>(m_pageCount)] += Unescape(text, std::strlen(text));
}

void MapEvents::ParseEventLine(char* line) {
  Tokens t(line);
  const char* word = t.Next(kWords);
  if (!word) return;
  if (Is(word, "ENDEVENT")) {
    m_currentEvent = nullptr;
    m_state = 0;
    return;
  }
  const int n = m_lineNumber;
  auto c = std::make_unique<MapEventCommand>();
  // Kept with the command because CheckPaths reports errors after the whole file is read, when
  // m_lineNumber has moved on.
  c->line = n;
  // The three colour values after a COLOR word.
  auto readColor = [&]() {
    const char* r = t.Next(kWords);
    if (!r) GameApp::FatalError("Error in Add command (No red value in color) at line: '%d'", n);
    const char* g = t.Next(kWords);
    if (!g) GameApp::FatalError("Error in Add command (No green value in color) at line: '%d'", n);
    const char* b = t.Next(kWords);
    if (!b) GameApp::FatalError("Error in Add command (No blue value in color) at line: '%d'", n);
    c->color = GadColor{ReadByte(r), ReadByte(g), ReadByte(b)};
  };

  if (Is(word, "ADD")) {
    c->type = MapEventCommand::ADD;
    const char* icon = t.Next(kWords);
    if (!icon) GameApp::FatalError("Error in Add command (No icon) at line: '%d'", n);
    c->icon = icon;
    const char* name = t.Next(kWords);
    if (!name) GameApp::FatalError("Error in Add command (No name) at line: '%d'", n);
    c->name = name;
    const char* where = t.Next(kWords);
    if (Is(where, "AT") || Is(where, "LEADER")) {
      const bool leader = Is(where, "LEADER");
      if (leader) {
        const char* who = t.Next(kQuoted);
        if (!who) GameApp::FatalError("Error in Add command (no leader specified) at line: '%d'", n);
        c->otherName = who;
        // Tells this otherName, a leader's name, from the path name that the TRACK form stores in
        // the same field; CheckPaths depends on it.
        c->leader = true;
      }
      const char* x = t.Next(kWords);
      if (!x) GameApp::FatalError("Error in Add command (No x coord) at line: '%d'", n);
      const char* y = t.Next(kWords);
      if (!y) GameApp::FatalError("Error in Add command (No y coord) at line: '%d'", n);
      // With a leader the pair is stored with its sign turned: "10 -5" becomes left -10 and top 5.
      // ReadInt never returns INT_MIN, so the negation cannot overflow.
      c->rect.left = leader ? -ReadInt(x) : ReadInt(x);
      c->rect.top = leader ? -ReadInt(y) : ReadInt(y);
    } else if (Is(where, "TRACK")) {
      const char* path = t.Next(kQuoted);
      if (!path) GameApp::FatalError("Error in Add command (no path) at line: '%d'", n);
      c->otherName = path;
      // One word is taken here whether or not it is NOPAN, so some word has to stand between the
      // path and ANGLE.
      c->flag = Is(t.Next(kQuoted), "NOPAN") ? 0 : 1;
    } else {
      GameApp::FatalError("Error in Add command (no AT, TRACK or LEADER) at line: '%d'", n);
    }
    if (!Is(t.Next(kWords), "ANGLE")) GameApp::FatalError("Error in Add command (no ANGLE) at line: '%d'", n);
    const char* angle = t.Next(kWords);
    if (!angle) GameApp::FatalError("Error in Add command (No stated angle) at line: '%d'", n);
    // The rectangle doubles as storage for plain numbers: in an ADD command bottom holds the
    // angle.
    c->rect.bottom = ReadInt(angle);
    // The token after the angle is consumed whether or not it is COLOR.
    if (Is(t.Next(kWords), "COLOR")) readColor();
    if (const char* text = t.Next(kText)) c->text = text;
    if (!c->text && (Is(icon, "TEXT") || Is(icon, "WAYPOINT")))
      GameApp::FatalError("Error, no text for text symbol at line: '%d'", n);
  } else if (Is(word, "ZOOM")) {
    c->type = MapEventCommand::ZOOM;
    const char* to = t.Next(kWords);
    if (!to) GameApp::FatalError("Error in Zoom command at line: '%d'", n);
    if (!Is(to, "TO")) GameApp::FatalError("Error in Zoom command (Missing 'to') at line: '%d'", n);
    const char* dest = t.Next(kWords);
    if (!dest) GameApp::FatalError("Error in Zoom command (No destination) at line: '%d'", n);
    // A letter first means a symbol's name, and the point is then set to (-1, -1); otherwise two
    // coordinates are read. "ZOOM TO 100,200 AT 50%" gives left 100, top 200 and scale 50.
    if (std::isalpha(static_cast<unsigned char>(dest[0]))) {
      c->name = dest;
      c->rect.left = c->rect.top = -1;
    } else {
      c->rect.left = ReadInt(dest);
      const char* y = t.Next(kWords);
      if (!y) GameApp::FatalError("Error in Zoom command (No y coord) at line: '%d'", n);
      c->rect.top = ReadInt(y);
    }
    if (const char* at = t.Next(kWords)) {
      if (!Is(at, "AT")) GameApp::FatalError("Error in Zoom command at line: '%d'", n);
      // This set includes '%', so the sign is stripped from the number and may be left out.
      const char* scale = t.Next(kScale);
      if (!scale) GameApp::FatalError("Error in Zoom command (No scale value) at line: '%d'", n);
      c->scale = ReadInt(scale);
      c->hasScale = true;
    }
  } else if (Is(word, "PLAY")) {
    c->type = MapEventCommand::PLAY;
    const char* sound = t.Next(kQuoted);
    if (!sound) GameApp::FatalError("Error in Play command at line: '%d'", n);
    c->icon = sound;
  } else if (Is(word, "TRACK")) {
    c->type = MapEventCommand::TRACK;
    // From here the words are split at blanks only, so a comma would become part of the symbol's
    // name.
    const char* symbol = t.Next(kBlank);
    if (!symbol) GameApp::FatalError("Error in Track command (No symbol referenced) at line: '%d'", n);
    c->name = symbol;
    const char* with = t.Next(kBlank);
    if (!with) GameApp::FatalError("Error in Track command at line: '%d'", n);
    if (!Is(with, "WITH")) GameApp::FatalError("Error in Track command (No WITH) at line: '%d'", n);
    const char* path = t.Next(kBlank);
    if (!path) GameApp::FatalError("Error in Track command (No path referenced) at line: '%d'", n);
    c->otherName = path;
    c->flag = Is(t.Next(kQuoted), "NOPAN") ? 0 : 1;
  } else if (Is(word, "HIGHLIGHT")) {
    c->type = MapEventCommand::HIGHLIGHT;
    const char* name = t.Next(kWords);
    if (!name) GameApp::FatalError("Error in Highlight command (No name) at line: '%d'", n);
    c->name = name;
    const char* target = t.Next(kWords);
    // Is accepts null, so a missing word falls to the other branch, which reports it as a missing
    // x coordinate.
    if (Is(target, "ON")) {
      const char* dest = t.Next(kWords);
      if (!dest) GameApp::FatalError("Error in Highlight command (No dest object name) at line: '%d'", n);
      c->otherName = dest;
    } else {
      if (!target) GameApp::FatalError("Error in Highlight command (No x coord) at line: '%d'", n);
      const char* y = t.Next(kWords);
      if (!y) GameApp::FatalError("Error in Highlight command (No y coord) at line: '%d'", n);
      c->rect.left = ReadInt(target);
      c->rect.top = ReadInt(y);
    }
    if (!Is(t.Next(kWords), "RADIUS"))
      GameApp::FatalError("Error in Highlight command (No radius specified) at line: '%d'", n);
    const char* startRadius = t.Next(kWords);
    if (!startRadius) GameApp::FatalError("Error in Highlight command (No starting radius) at line: '%d'", n);
    const char* finalRadius = t.Next(kWords);
    if (!finalRadius) GameApp::FatalError("Error in Highlight command (No final radius) at line: '%d'", n);
    // Left and top hold the centre when coordinates were given; right and bottom hold the starting
    // and final radius. "RADIUS 5 20" gives right 5 and bottom 20.
    c->rect.right = ReadInt(startRadius);
    c->rect.bottom = ReadInt(finalRadius);
    if (!Is(t.Next(kWords), "COLOR"))
      GameApp::FatalError("Error in Highlight command (No color specified) at line: '%d'", n);
    readColor();
  } else if (Is(word, "DELETE")) {
    c->type = MapEventCommand::DELETE;
    const char* name = t.Next(kWords);
    if (!name) GameApp::FatalError("Error in Delete command (No name) at line: '%d'", n);
    c->name = name;
    c->flag = Is(t.Next(kQuoted), "EXPLODE") ? 1 : 0;
  } else if (Is(word, "NEXTPAGE")) {
    c->type = MapEventCommand::NEXTPAGE;
  } else if (Is(word, "FOLLOW")) {
    c->type = MapEventCommand::FOLLOW;
    const char* leader = t.Next(kBlank);
    if (!leader) GameApp::FatalError("Error in Follow command (No symbol referenced) at line: '%d'", n);
    // The order in the file is leader first: "FOLLOW a WITH b" stores a in otherName and b in
    // name.
    c->otherName = leader;
    if (!Is(t.Next(kBlank), "WITH")) GameApp::FatalError("Error in Follow command (No WITH) at line: '%d'", n);
    const char* follower = t.Next(kBlank);
    if (!follower) GameApp::FatalError("Error in (No WITH)  command (No path referenced) at line: '%d'", n);
    c->name = follower;
  } else if (Is(word, "BREAKOFF") || Is(word, "BLINKOFF")) {
    c->type = Is(word, "BREAKOFF") ? MapEventCommand::BREAKOFF : MapEventCommand::BLINKOFF;
    const char* name = t.Next(kBlank);
    if (!name) GameApp::FatalError("Error in Follow command (No symbol referenced) at line: '%d'", n);
    c->name = name;
  } else if (Is(word, "BLINKON")) {
    c->type = MapEventCommand::BLINKON;
    const char* name = t.Next(kWords);
    if (!name) GameApp::FatalError("Error in Blink command (No name) at line: '%d'", n);
    c->name = name;
    const char* on = t.Next(kWords);
    const char* off = on ? t.Next(kWords) : nullptr;
    // Both numbers are optional, and the second is looked for only after a first: "BLINKON x 500"
    // gives 500 and 333, "BLINKON x" gives 666 and 333.
    c->rect.left = on ? ReadInt(on) : 666;
    c->rect.top = off ? ReadInt(off) : 333;
  } else if (Is(word, "SETFONT")) {
    c->type = MapEventCommand::SETFONT;
    const char* size = t.Next(kWords);
    if (!size) GameApp::FatalError("Error in Blink command (No name) at line: '%d'", n);
    c->otherName = size;
  } else {
    // An unknown word inside an event is passed over silently and its command discarded, whereas
    // at the top level it is a fatal error.
    return;  // not a command
  }
  m_currentEvent->AddCommand(std::move(c));
}

void MapEvents::ParseDebriefing(char* line) {
  Tokens t(line);
  const char* word = t.Next(kBlank);
  if (!word) return;
  if (Is(word, "ENDDEBRIEFING")) {
    m_state = 0;
    return;
  }
  // The first word of a block's opening line is only compared with ENDDEBRIEFING; the second is
  // the sound file.
  const char* sound = t.Next(kBlank);
  if (!sound) GameApp::FatalError("No sound file for Debriefing Text on line: '%d'", m_lineNumber);
  m_debriefs.push_back(std::make_unique<DebriefData>(sound));
  m_currentBlock = m_debriefs.back().get();
  // A block's text belongs to its own pages, never to the last page of the block before.
  m_currentPage = nullptr;
  if (!ArchiveFileExists(sound))
    GameApp::FatalError("Acutal Debriefing SoundFile missing at line: %d", m_lineNumber);
  m_state = 5;
}

void MapEvents::ParseDebriefPage(char* line) {
  const int n = m_lineNumber;
  // The quoted form looks at the whole line, which the tokens below cut up.
  const std::string whole = line;
  Tokens t(line);
  const char* word = t.Next(kBlank);
  if (!word) return;
  if (Is(word, "END")) {
    if (!m_currentPage) GameApp::FatalError("No PAGE before END of debriefing text on line: '%d'", n);
    // Only the page that is current at END is tested, so a zero duration on an earlier page
    // passes.
    if (m_currentPage->GetDuration() == 0)
      GameApp::FatalError("No Duration on last page of debriefing text on line: '%d'", n);
    m_state = 4;
  } else if (word[0] == '"') {
    const size_t open = whole.find('"');
    if (open == std::string::npos) GameApp::FatalError("No opening quote in text on line: '%d'", n);
    // Searching from the end keeps inner quotes: "say "go" now" yields say "go" now. If both
    // searches meet at one position, the line has a single quote.
    const size_t close = whole.rfind('"');
    if (close == open) GameApp::FatalError("No closing quote in text on line: '%d'", n);
    if (!m_currentPage) GameApp::FatalError("No PAGE before text in debriefing text on line: '%d'", n);
    m_currentPage->SetText(Unescape(whole.c_str() + open + 1, close - open - 1));
  } else if (Is(word, "PAGE")) {
    const char* start = t.Next(kBlank);
    if (!start) GameApp::FatalError("No Start time in debriefing text on line: '%d'", n);
    const std::string startWord = TimeWord(start);
    if (!Is(t.Next(kBlank), "FOR")) GameApp::FatalError("No FOR in debriefing text on line: '%d'", n);
    const char* duration = t.Next(kBlank);
    if (!duration) GameApp::FatalError("No Duration in debriefing text on line: '%d'", n);
    const std::string durationWord = TimeWord(duration);
    auto page = std::make_unique<DebriefPage>(ParseTime(startWord.c_str()), ParseTime(durationWord.c_str()));
    // Taken before the move, after which page would be null. The block owns the page from then on,
    // and m_currentPage only refers to it.
    m_currentPage = page.get();
    m_currentBlock->AddPage(std::move(page));
  } else {
    GameApp::FatalError("No PAGE command in debriefing text on line: '%d'", n);
  }
}

int MapEvents::ParseTime(const char* text) const {
  if (!text || !*text) return 0;
  const char* colon = std::strchr(text, ':');
  if (!colon) GameApp::FatalError("Colon(:) missing in time string on line: '%d'", m_lineNumber);
  const double minutes = colon == text ? 0.0 : static_cast<double>(ReadInt(text));
  // "1:30.5" gives 60000 + 30500 = 90500 ms, and ":05" gives 5000. Seconds may exceed 59: "0:90"
  // is 90000.
  const double ms = std::trunc(minutes * 60000.0 + ReadDecimal(colon + 1) * 1000.0);
  // Clamped while still a double, because converting a value outside the range of int is
  // undefined.
  return static_cast<int>(std::clamp(ms, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void MapEvents::CheckPaths() const {
  for (const auto& e : m_events) {
    for (int i = 0; i < e->GetNumCommands(); ++i) {
      const MapEventCommand* c = e->GetCommand(i);
      // An ADD names a path only in its TRACK form: the AT form leaves otherName unset, and the
      // LEADER form sets the leader mark.
      const bool tracks = c->type == MapEventCommand::TRACK || (c->type == MapEventCommand::ADD && c->otherName && !c->leader);
      if (!tracks || FindPath(c->GetOtherName())) continue;
      GameApp::FatalError("%s command names no known path '%s' at line: '%d'",
                          c->type == MapEventCommand::TRACK ? "Track" : "Add", c->GetOtherName(), c->line);
    }
  }
}

const char* MapEvents::GetPageText(int i) const {
  // An index out of range gives an empty text, never null, so the result can be printed directly.
  if (i < 0 || i >= GetNumPages()) return "";
  return m_pageTexts[static_cast<size_t>(i)].c_str();
}

MapEvent* MapEvents::FirstEvent() {
  // One cursor serves the whole object, so only one walk over the events can run at a time. Events
  // come in order of start time after Load.
  m_eventCursor = 0;
  return m_events.empty() ? nullptr : m_events[0].get();
}

MapEvent* MapEvents::NextEvent() {
  if (m_eventCursor < m_events.size()) ++m_eventCursor;
  return m_eventCursor < m_events.size() ? m_events[m_eventCursor].get() : nullptr;
}

MapPath* MapEvents::FindPath(const char* label) const {
  if (!label) return nullptr;
  MapPath* found = nullptr;
  for (const auto& p : m_paths) {
    if (StrICmp(p->GetLabel(), label) != 0) continue;
    // The search goes on after a match just to find a second one. Duplicate labels are thus
    // reported when the label is looked up, not when the path is read.
    if (found) GameApp::FatalError("Found more than one path with the same label: '%s'", label);
    found = p.get();
  }
  return found;
}

DebriefData* MapEvents::GetDebriefData(int i) const {
  if (i < 0 || i >= GetNumDebriefData()) return nullptr;
  return m_debriefs[static_cast<size_t>(i)].get();
}

void MapEvents::DumpDebriefData() const {
  for (int i = 0; i < GetNumDebriefData(); ++i) {
    const DebriefData* d = m_debriefs[static_cast<size_t>(i)].get();
    DebugPrintf("DebriefData[%d] = \n", i);
    DebugPrintf("  WaveFile: %s\n", d->GetWaveFile());
    for (int p = 0; p < d->GetNumPages(); ++p) {
      const DebriefPage* page = d->GetPage(p);
      // The casts match the %ld in the format, since a variadic call does not convert its
      // arguments to long.
      DebugPrintf("  Page[%d]: StartTime: %ld, Duration: %ld\n", p, static_cast<long>(page->GetStartTime()),
                  static_cast<long>(page->GetDuration()));
      DebugPrintf("    \"%s\"\n", page->GetText());
    }
  }
}
