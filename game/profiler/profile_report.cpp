// The profiler's report: two sections, by cycles per call and by percent of the processor.
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "game/profiler/profile_node.h"
#include "inc/startup/game_clock.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/path.h"

namespace {

// Takes the report text to a file or, when none is open, to the debugger output. The destructor
// closes the file, so the report is complete once this object goes out of scope.
class ReportOut {
 public:
  explicit ReportOut(const char* fileName) {
    if (!fileName) return;
    // This mode opens an existing file without emptying it, and the seek puts new text after the
    // earlier reports. The mode that creates a file is tried only when this fails, because it
    // would empty one that exists.
    file_ = platform::HostFopen(fileName, "r+b");
    if (file_)
      std::fseek(file_, 0, SEEK_END);
    else
      file_ = platform::HostFopen(fileName, "wb");
  }
  ~ReportOut() {
    if (file_) std::fclose(file_);
  }
  // A copy would share the FILE pointer, and both destructors would close it.
  ReportOut(const ReportOut&) = delete;
  ReportOut& operator=(const ReportOut&) = delete;
  bool toFile() const { return file_ != nullptr; }
  void Put(const std::string& text) {
    if (file_)
      std::fputs(text.c_str(), file_);
    else
      OutputDebugStringA(text.c_str());
  }

 private:
  FILE* file_ = nullptr;
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // A longer line is cut to 511 characters and stays terminated; that also drops its line break.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

const std::string kRule = std::string(98, '=') + "\n";

float SortKey(const ProfileNode* n, bool byPercent) { return byPercent ? n->percent : n->cyclesPerCall; }

// Prints one heading and one line per node in falling order of the chosen key. It reads the
// results that Compute left in the nodes and leaves both the nodes and the vector as they are, so
// it can run twice on the same list.
void Section(ReportOut& out, const std::vector<ProfileNode*>& nodes, bool byPercent, const char* stamp) {
  out.Put(kRule);
  if (byPercent)
    out.Put(Format(out.toFile() ? "SORTED BY PERCENT CPU : PROFILER OUTPUT: %s\n"
                                : "SORTED BY PERCENT CPU :  PROFILER OUTPUT: %s\n",
                   stamp));
  else
    out.Put(Format(out.toFile() ? "SORTED BY CYCLE COUNT: PROFILER OUTPUT: %s\n"
                                : "SORTED BY CYCLE COUNT :  PROFILER OUTPUT: %s\n",
                   stamp));
  out.Put(kRule);
  if (byPercent) {
    out.Put(" CYCLES/       CYCLES/  AVG/     MS/     PERCENT\n");
    out.Put("  CALL         SECOND   SEC     CALL      CPU\n");
  } else {
    out.Put(" CYCLES/       CYCLES/   AVG/    MS/     PERCENT\n");
    out.Put("  CALL         SECOND    SEC    CALL      CPU\n");
  }
  out.Put(kRule);
  // Each pass takes the largest node not printed yet, the first in list order on ties.
  std::vector<bool> printed(nodes.size(), false);
  for (size_t pass = 0; pass < nodes.size(); ++pass) {
    // With best below 0 the first node not yet printed is taken whatever its key. Each pass marks
    // one node, so there is one left to find and best is a valid index after the search.
    int best = -1;
    for (size_t i = 0; i < nodes.size(); ++i)
      if (!printed[i] && (best < 0 || SortKey(nodes[i], byPercent) > SortKey(nodes[best], byPercent))) best = int(i);
    printed[best] = true;
    const ProfileNode* n = nodes[best];
    // Skips nodes that were not called or whose first use is less than a tenth of a second ago.
    // They are already marked as printed, so the next pass moves on.
    if (n->callsPerSecond == 0) continue;
    // The call rate is cut to a whole number, so 59.9 prints as 59.
    out.Put(Format("%10.0f %10.0f %6d %8.3f %8.3f   ['%s' -> %s:%d]\n", double(n->cyclesPerCall),
                   double(n->cyclesPerSecond), int(n->callsPerSecond), double(n->msPerCall), double(n->percent),
                   n->label, n->file, n->line));
  }
}

}  // namespace

void WriteProfileReport(const char* fileName) {
  ReportOut out(fileName);
  // One time serves all nodes, so their rates refer to the same moment.
  const int now = GetGameTime(nullptr);
  std::vector<ProfileNode*> nodes;
  for (ProfileNode* n = FirstProfileNode(); n; n = n->next) {
    // Must come before both sections, which sort by these results. The clock is taken as 120 ticks
    // a second.
    n->Compute(now, 120);
    nodes.push_back(n);
  }
  char stamp[64] = "";
  const std::time_t t = std::time(nullptr);
  // If the local time cannot be had, the stamp stays empty and the report is still written.
  if (const std::tm* local = std::localtime(&t)) std::strftime(stamp, sizeof stamp, "%a %b %d %H:%M:%S %Y", local);
  Section(out, nodes, false, stamp);
  Section(out, nodes, true, stamp);
}
