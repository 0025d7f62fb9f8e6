// The developer console: one interpreter for the lines of game.cfg, chat lines beginning with
// '/', configuration lines from the network and lines from the mission script. A line is first
// tried as a game value, a typed phrase or a preference; once the gate is open (end of the
// mission load) also as a path-editor command or one of the single-word developer commands.
#pragma once
#include <cstdint>

// 0 until the mission is loaded: until then only game values and preferences are taken.
extern uint8_t ConsoleGateOpen;
void OpenConsoleGate();

// True when the line was taken.
bool ConsoleCommand(const char* line);

// Shows a typed phrase's answer when the whole line is one (that does not take the line),
// then offers the line to the preference store; true when it was a preference setting.
bool CheckTypedPhrase(const char* line);

// Passes every non-empty line of a file (at most 999 characters, line end removed) to
// ConsoleCommand, in file order.
void FeedConfigLines(const char* fileName);

// For every polygon of the world mesh whose flags share a bit with flagMask: the hidden bit
// (bit 0) cleared when visible, set otherwise.
void SetPolygonGroupHidden(uint32_t flagMask, int visible);

// The console's own switches (canopy and translucent polygons shown).
extern int CanopySwitch;
extern int TranslucentSwitch;

// Number of command words and their names, in keyword-table order.
constexpr int kConsoleWordCount = 67;
const char* ConsoleWordName(int index);
