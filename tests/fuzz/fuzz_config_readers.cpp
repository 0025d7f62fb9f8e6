// Fuzz target: the settings readers over a fuzzed file. The first byte picks the file (plain
// or compressed variant) and the reader; the rest is the file's content. The directory lookup
// lists the current directory, so the target works inside a scratch one: give the fuzzer
// absolute corpus and artifact paths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/config/game_values.h"
#include "inc/config/config_file.h"
#include "inc/config/keyword_table.h"
#include "inc/config/preferences.h"
#include "inc/config/text_line_reader.h"
#include "inc/config/token_file.h"
#include "qpkapilib/qpkapi.h"
#include "tests/test_support.h"

namespace {

void WriteFile(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

const char* const kWords[] = {"city", "port", "HOST", "vehicle", "team", nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testsupport::TempDir dir(true);
  static const bool initialised = QPKAPI::Init(2, 1) != 0;
  if (!initialised || size == 0) return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;

  for (const char* stale : {"VK.CFG", "VK.CMP", "VALUES.CFG", "VALUES.CMP", "TEXT.TXT"})
    std::remove(stale);
  const bool compressed = (mode & 1) != 0;
  const int reader = (mode >> 1) % 4;
  const char* file = reader == 0 ? "VK" : reader == 1 ? "VALUES" : "TEXT";
  const std::string name = std::string(file) + (reader >= 2 ? ".TXT" : ".CFG");
  const std::string written = compressed ? std::string(file) + ".CMP" : name;
  WriteFile(written.c_str(), data, size);
  QPKAPI::UnlogDir(0);
  QPKAPI::LogCurrentDir();

  switch (reader) {
    case 0: {
      ConfigFile prefs;
      prefs.Bind(name.c_str(), PreferenceKeys, true, true);
      break;
    }
    case 1: {
      LoadGameValues(true);
      // The same lines as console input.
      TokenFile lines;
      lines.Open(name.c_str());
      while (const char* line = lines.NextRawLine()) (void)SetGameValue(line);
      break;
    }
    case 2: {
      TokenFile tokens;
      tokens.Open(name.c_str());
      KeywordTable words;
      words.Set(kWords);
      while (int count = tokens.NextLine()) {
        for (int i = 0; i < count; ++i) {
          int out = -1;
          (void)words.Match(tokens.Get(i), &out);
          (void)StripQuotes(tokens.Get(i));
        }
      }
      break;
    }
    default: {
      TextLineReader text;
      if (text.Open(name.c_str())) {
        while (const char* line = text.NextLine()) {
          TokenLine tokens;
          std::string copy(line);
          (void)tokens.Split(copy.data());
        }
      }
      break;
    }
  }
  (void)QPKAPI::GetError();
  return 0;
}
