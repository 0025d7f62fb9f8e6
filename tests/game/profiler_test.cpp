// The cycle profiler with an injected counter: node results, the report's order and text,
// appending, the debugger output, and the counter's calibration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "game/console/console.h"
#include "game/profiler/cycle_clock.h"
#include "game/profiler/profile_node.h"
#include "inc/startup/game_clock.h"
#include "test_support.h"

namespace {

// At namespace scope so that the plain function ReadFake can read it. Profiled time moves only
// when a test changes this value, which makes cycle totals exact.
uint64_t fakeCycles = 0;
uint64_t ReadFake() { return fakeCycles; }

// Each test starts with an empty node list, a known cycle count and game tick 0. The node list,
// counter and GameClock are global, so both ends of a test clear them.
class Profiler : public ::testing::Test {
 protected:
  void SetUp() override {
    while (ProfileNode* n = FirstProfileNode()) ReleaseProfileNode(n);
    fakeCycles = 1000000;
    // The fixed factor, 1/266000 ms per cycle, keeps the printed MS and PERCENT columns the same
    // on any machine.
    SetProfileCycleCounter(&ReadFake, kMsPerCycleAt266MHz);
    GameClock = 0;
  }
  void TearDown() override {
    while (ProfileNode* n = FirstProfileNode()) ReleaseProfileNode(n);
    SetProfileCycleCounter(nullptr, 0);
    GameClock = 0;
  }
  // calls Start/Stop pairs of the given cycles each, starting at game time start.
  static void Run(ProfileNode* n, int calls, uint64_t cycles, int start) {
    // Set once, so all the calls fall on one game tick. Elapsed time comes from the later tick a
    // test passes to Compute or stores in GameClock.
    GameClock = start;
    for (int i = 0; i < calls; ++i) {
      n->Start();
      fakeCycles += cycles;
      n->Stop();
      // If the gap leaked into the node, 120 calls of 1000 cycles would no longer total exactly
      // 120000.
      fakeCycles += 7;  // outside the node
    }
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // Resuming one character past each match counts overlapping matches too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  // Reports append, and two tests expect a profile.lst holding only their own output. gtest builds
  // a new fixture, and so a new dir_, for each test.
  testsupport::TempDir dir_{true};
};

TEST_F(Profiler, NodeResultsTakeTheMeasurementCostOff) {
  ProfileNode* n = GetProfileNode("raytrace overall", "ai.cpp", 42);
  ASSERT_NE(n, nullptr);
  Run(n, 120, 1000, 100);
  EXPECT_EQ(n->firstUse, 100);
  EXPECT_EQ(n->timer.calls, 120);
  EXPECT_EQ(n->timer.total, 120000);
  // Ticks 100 to 220 at 120 per second make one second. Each call measured 1000 cycles, and 65
  // come off as the cost of measuring, leaving 935. The timer's own total stays raw.
  n->Compute(220, 120);
  EXPECT_FLOAT_EQ(n->cyclesPerCall, 935);
  EXPECT_FLOAT_EQ(n->cyclesPerSecond, 120 * 935);
  EXPECT_FLOAT_EQ(n->callsPerSecond, 120);
  EXPECT_FLOAT_EQ(n->msPerCall, float(935 * 3.7593984e-6));
  // 112200 cycles a second take about 0.422 ms, and ms per second times 0.1 is the percentage.
  EXPECT_NEAR(n->percent, 120 * 935 * 3.7593984e-6 * 0.1, 1e-7);
  EXPECT_NEAR(n->percent, 0.0422, 0.0001);

  // Nothing to compute: no calls, no time passed, no tick rate. Under 0.1 s only the per-call results.
  n->Compute(100, 120);
  EXPECT_EQ(n->cyclesPerCall, 0);
  n->Compute(220, 0);
  EXPECT_EQ(n->cyclesPerCall, 0);
  // 11 ticks at 120 per second is about 0.092 s, just under the limit for per-second results.
  n->Compute(111, 120);
  EXPECT_FLOAT_EQ(n->cyclesPerCall, 935);
  EXPECT_EQ(n->callsPerSecond, 0);
  EXPECT_EQ(n->percent, 0);
  ProfileNode* idle = GetProfileNode("idle", "x.cpp", 1);
  idle->Compute(500, 120);
  EXPECT_EQ(idle->cyclesPerCall, 0);

  // A counter that went back adds nothing.
  n->Start();
  fakeCycles -= 500;
  // Stop still returns the signed difference and closes the node, though the total leaves it out.
  EXPECT_EQ(n->Stop(), -500);
  EXPECT_EQ(n->timer.total, 120000);
  EXPECT_EQ(n->running, 0);
}

TEST_F(Profiler, ReportListsNodesByCostAndAppends) {
  // "heavy" costs more per call, "busy" more of the processor; "brief" ran under 0.1 s.
  ProfileNode* heavy = GetProfileNode("heavy", "a.cpp", 1);
  ProfileNode* busy = GetProfileNode("busy", "b.cpp", 2);
  ProfileNode* brief = GetProfileNode("brief", "c.cpp", 3);
  // The extra 65 cycles cancel the measurement cost, giving round results. Over 240 ticks, or 2 s,
  // 12 calls of 10000 net cycles print as 6 calls and 60000 cycles a second.
  Run(heavy, 12, 10065, 0);
  Run(busy, 1200, 1065, 0);
  // At 100000 net cycles per call it would head the first table if its 10 ticks (0.083 s) did not
  // exclude it.
  Run(brief, 5, 100065, 230);
  GameClock = 240;
  WriteProfileReport("profile.lst");
  const std::string report = testsupport::ReadFile("profile.lst");
  const std::string rule = std::string(98, '=') + "\n";
  const std::string heavyLine = "     10000      60000      6    0.038    0.023   ['heavy' -> a.cpp:1]\n";
  const std::string busyLine = "      1000     600000    600    0.004    0.226   ['busy' -> b.cpp:2]\n";
  const size_t first = report.find(rule + "SORTED BY CYCLE COUNT: PROFILER OUTPUT: ");
  const size_t second = report.find(rule + "SORTED BY PERCENT CPU : PROFILER OUTPUT: ");
  ASSERT_EQ(first, 0u) << report;
  ASSERT_NE(second, std::string::npos) << report;
  EXPECT_NE(report.find(rule + " CYCLES/       CYCLES/   AVG/    MS/     PERCENT\n"
                               "  CALL         SECOND    SEC    CALL      CPU\n" + rule + heavyLine + busyLine),
            std::string::npos)
      << report;
  // The column headings are spaced differently in the two tables, so each needs its own literal.
  EXPECT_NE(report.find(rule + " CYCLES/       CYCLES/  AVG/     MS/     PERCENT\n"
                               "  CALL         SECOND   SEC     CALL      CPU\n" + rule + busyLine + heavyLine),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("brief"), std::string::npos);
  // Each table has six heading lines, three of them rules, and two node rows.
  EXPECT_EQ(Count(report, "\n"), 2 * 6 + 4);

  WriteProfileReport("PROFILE.LST");  // the same file, found without regard to case
  const std::string twice = testsupport::ReadFile("profile.lst");
  EXPECT_EQ(twice.substr(0, report.size()), report);
  EXPECT_EQ(Count(twice, "PROFILER OUTPUT"), 4);
  EXPECT_EQ(Count(twice, "['busy' -> b.cpp:2]"), 4);
}

TEST_F(Profiler, EqualNodesPrintNewestFirst) {
  ProfileNode* older = GetProfileNode("older", "a.cpp", 1);
  ProfileNode* newer = GetProfileNode("newer", "a.cpp", 2);
  // Same calls, cycles and start tick, so both sort keys tie and only list order can decide.
  Run(older, 24, 565, 0);
  Run(newer, 24, 565, 0);
  GameClock = 120;
  WriteProfileReport("order.lst");
  const std::string report = testsupport::ReadFile("order.lst");
  const size_t n = report.find("'newer'"), o = report.find("'older'");
  ASSERT_NE(n, std::string::npos);
  EXPECT_LT(n, o);
  // Searching on from the first table's last match lands in the second table, which must break the
  // tie the same way.
  EXPECT_LT(report.find("'newer'", o), report.find("'older'", o + 1));
}

TEST_F(Profiler, WithoutAFileTheReportGoesToTheDebugger) {
  ProfileNode* n = GetProfileNode("busy", "b.cpp", 2);
  Run(n, 120, 1065, 0);
  GameClock = 120;
  setenv("QUARN_DEBUG_OUTPUT", "1", 1);
  // The debugger headings have a space before the colon and two after it, unlike those in the
  // file.
  for (const char* name : {static_cast<const char*>(nullptr), "."}) {  // none, and a directory
    testing::internal::CaptureStderr();
    WriteProfileReport(name);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("SORTED BY CYCLE COUNT :  PROFILER OUTPUT: "), std::string::npos) << out;
    EXPECT_NE(out.find("SORTED BY PERCENT CPU :  PROFILER OUTPUT: "), std::string::npos) << out;
    EXPECT_EQ(Count(out, "['busy' -> b.cpp:2]"), 2);
  }
  // The checks above are EXPECTs, which don't return on failure, so this line is reached and later
  // tests don't inherit the variable.
  unsetenv("QUARN_DEBUG_OUTPUT");
}

TEST_F(Profiler, ReleasedNodesAreReusedAndResetNodesStartAfresh) {
  ProfileNode* a = GetProfileNode("a", "a.cpp", 1);
  ProfileNode* b = GetProfileNode("b", "b.cpp", 2);
  ProfileNode* c = GetProfileNode("c", "c.cpp", 3);
  // New nodes go to the head, so the list is c, b, a, and removing b must join c and a in both
  // directions.
  ReleaseProfileNode(b);  // from the middle
  EXPECT_EQ(FirstProfileNode(), c);
  EXPECT_EQ(c->next, a);
  EXPECT_EQ(a->previous, c);
  // The released node's storage comes back with a new label and cleared timer, and is linked at
  // the head, not in its old place.
  ProfileNode* d = GetProfileNode("d", "d.cpp", 4);
  EXPECT_EQ(d, b);
  EXPECT_STREQ(d->label, "d");
  EXPECT_EQ(d->timer.calls, 0);
  EXPECT_EQ(FirstProfileNode(), d);

  Run(a, 3, 100, 50);
  ResetProfileNodes();
  EXPECT_EQ(a->timer.calls, 0);
  EXPECT_EQ(a->timer.total, 0);
  Run(a, 1, 100, 70);
  // Reset keeps the node usable but forgets its first use, so the next Start records tick 70
  // instead of 50.
  EXPECT_EQ(a->firstUse, 70);

  ProfileTimer t;
  t.Start();
  fakeCycles += 250;
  // A bare timer reports raw cycles; the 65 come off only in a node's Compute.
  EXPECT_EQ(t.Stop(), 250);
  EXPECT_EQ(t.calls, 1);
  EXPECT_EQ(t.total, 250);
}

TEST_F(Profiler, ConsoleWordProfileWritesTheList) {
  ProfileNode* n = GetProfileNode("busy", "b.cpp", 2);
  Run(n, 120, 1065, 0);
  GameClock = 120;
  // The gate is global, so its value is put back after the command.
  const uint8_t gate = ConsoleGateOpen;
  OpenConsoleGate();
  EXPECT_TRUE(ConsoleCommand("profile"));
  ConsoleGateOpen = gate;
  EXPECT_EQ(Count(testsupport::ReadFile("profile.lst"), "['busy' -> b.cpp:2]"), 2);
}

// Uses no fixture, so it selects the built-in counter itself.
TEST(ProfilerClock, TimeStampCounterIsMeasuredAgainstThePlatformClock) {
  SetProfileCycleCounter(nullptr, 0);
  const double factor = ProfileMsPerCycle();
  // Some processor between 10 MHz and 20 GHz, or the nanosecond clock.
  EXPECT_GT(factor, 1.0 / 20e6);
  // The factor is in ms per cycle: 10 MHz is 1e4 cycles per ms and 20 GHz is 20e6. A nanosecond
  // clock gives 1e-6, inside the range.
  EXPECT_LT(factor, 1.0 / 1e4);
  EXPECT_EQ(ProfileMsPerCycle(), factor);  // measured once
  const uint64_t a = ReadProfileCycles();
  // Equal readings pass, since two reads may fall within one step of the counter.
  EXPECT_GE(ReadProfileCycles(), a);
}

}  // namespace
