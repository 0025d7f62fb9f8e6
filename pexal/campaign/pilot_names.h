// New pilot names: a line of "names.txt" (line 1 is never used, lines 2 to 101 are the names),
// a blank, a random initial A to Y and a full stop, drawn again until no pilot the player can
// see has that name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class ModuleList;
class NameBag;
class PodInventoryList;

constexpr const char* kPilotNamesFile = "names.txt";
// Lines of the names file are read in pieces of at most this many characters.
constexpr int kPilotNameLineMax = 127;
// Draws before MakePilotName gives up (every name may be taken).
constexpr int kPilotNameTries = 2500;

// The name on file line (line + 1) of the text, or on its last line when the text is shorter:
// the line's text up to its line end. False when the text holds no line at all.
bool PilotNameLine(const char* data, size_t size, int32_t line, std::string* name);

// True when a pilot of the market or the storage list, or the pilot of pod slots 2 to 8, has
// the name (case-sensitive). Slot 1 holds the player's own pilot and is not compared.
bool IsPilotNameTaken(const std::string& name, const ModuleList& market, const ModuleList& storage,
                      const PodInventoryList* const slots[8]);

// The loop of Player::MakePilotName: draws a line from the bag and an initial from Rand until
// taken says the name is free. Gives up after kPilotNameTries draws, or when the names file
// cannot be read or holds no line: the result is then empty and *reason holds the line for the
// player's debug file.
std::string MakePilotName(NameBag& bag, const std::function<bool(const std::string&)>& taken,
                          std::string* reason);
