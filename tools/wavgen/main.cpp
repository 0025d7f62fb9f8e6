// wavgen OUT.wav KIND MS [options] : writes one generated PCM WAV file.
// wavgen --list LIST OUTDIR        : writes one file per line "NAME KIND MS [options]" of LIST.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/wavgen/synth.h"
#include "tools/wavgen/wav_writer.h"

namespace {

// Gives back the exit status along with the text: 0 when help was asked for and goes to stdout, 2
// when a bad command line sends it to stderr.
int Usage(FILE* to) {
  std::fputs(
      "usage: wavgen OUT.wav KIND MS [options]\n"
      "       wavgen --list LIST OUTDIR\n"
      "KIND: tone | noise | sweep | silence; MS: length in milliseconds.\n"
      "options: freq=HZ (tone, sweep start, noise corner) to=HZ (sweep end) volume=0..100\n"
      "         warble=HZ (vibrato depth) seed=N (noise) decay (fade out)\n"
      "         rate=HZ bits=8|16 channels=1|2 (default 22050 Hz, 16 bits, mono)\n"
      "LIST: one sound a line, \"NAME KIND MS [options]\"; '#' starts a comment.\n",
      to);
  return to == stdout ? 0 : 2;
}

// Parses the tokens, synthesizes the samples and writes them in one go. `where` only prefixes
// parse errors, because a write error already names the path.
bool Generate(const std::string& path, const std::vector<std::string>& tokens, const std::string& where) {
  wavgen::Recipe recipe;
  std::string error;
  if (!wavgen::ParseRecipe(tokens, &recipe, &error)) {
    std::fprintf(stderr, "wavgen: %s: %s\n", where.c_str(), error.c_str());
    return false;
  }
  if (!wavgen::WriteWavFile(path, recipe.format, wavgen::Synthesize(recipe), &error)) {
    std::fprintf(stderr, "wavgen: %s\n", error.c_str());
    return false;
  }
  return true;
}

// Stops at the first bad line or failed write with status 1; sounds written for earlier lines stay
// in outDir.
int RunList(const char* list, const std::string& outDir) {
  std::ifstream in(list);
  if (!in) {
    std::fprintf(stderr, "wavgen: cannot read %s\n", list);
    return 1;
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t hash = line.find('#');
    // The cut happens at the first '#' anywhere in the line, so neither a name nor an option can
    // contain one. A line left with no words is skipped but still counted for messages.
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    if (tokens.empty()) continue;
    const std::string name = tokens.front();
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
      std::fprintf(stderr, "wavgen: %s:%d: a name holds no directory\n", list, lineNo);
      return 1;
    }
    // With the name gone, the tokens start at KIND, the same layout main passes from argv + 2.
    tokens.erase(tokens.begin());
    if (!Generate(outDir + "/" + name, tokens, std::string(list) + ":" + std::to_string(lineNo))) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) return Usage(stdout);
  // Has to come before the single-file form, since "OUT.wav KIND MS" without options also gives
  // argc == 4.
  if (argc == 4 && std::strcmp(argv[1], "--list") == 0) return RunList(argv[2], argv[3]);
  if (argc < 4) return Usage(stderr);
  return Generate(argv[1], std::vector<std::string>(argv + 2, argv + argc), "arguments") ? 0 : 1;
}
