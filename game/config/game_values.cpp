/*
 * Ties each game value to a key of VALUES.CFG and loads, saves or sets it. LoadGameValues creates
 * the store; before that, and after FreeGameValues, saving and setting answer false.
 */
#include "game/config/game_values.h"

#include <memory>

GameValues Values;

const ConfigKey GameValueKeys[kGameValueCount + 1] = {
#define QUARN_GAME_VALUE_KEY(name, def) {#name, &Values.name, nullptr, def, nullptr},
    QUARN_GAME_VALUES(QUARN_GAME_VALUE_KEY)
#undef QUARN_GAME_VALUE_KEY
    {nullptr, nullptr, nullptr, 0, nullptr},
};

// A field of another size would break the build here.
static_assert(sizeof(GameValues) == kGameValueCount * sizeof(int), "one int per game value");

namespace {
std::unique_ptr<ConfigFile> store;
}  // namespace

bool LoadGameValues(bool writeDefaults) {
  if (!store) store = std::make_unique<ConfigFile>();
  store->Bind("VALUES.CFG", GameValueKeys, writeDefaults, false);
  return store->Load();
}

bool SaveGameValues() { return store && store->Save(); }

void FreeGameValues() { store.reset(); }

bool SetGameValue(const char* line) { return store && store->ParseLine(line); }
