// cmppack: writes the compressed ".CMP" variant of data files with the codec that makes
// each smallest, for the mission program's loader to find beside (or instead of) the plain
// file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "inc/codec/cmp_file.h"
#include "inc/codec/compressed_block.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: cmppack [-v] FILE...        writes each FILE's .CMP variant beside it\n"
               "       cmppack [-v] -o OUT FILE    writes FILE compressed to OUT\n"
               "  -v  print every codec's trial\n");
}

// kKeptPlain is not a failure: main sets its failure status only for kFailed.
enum class Result { kWritten, kKeptPlain, kFailed };

Result Pack(const std::string& input, const std::string& output, bool verbose) {
  WholeFile file;
  if (!file.Load(input.c_str())) {
    std::fprintf(stderr, "cmppack: cannot read %s\n", input.c_str());
    return Result::kFailed;
  }
  if (file.size() == 0) {
    std::fprintf(stderr, "cmppack: %s: empty file\n", input.c_str());
    return Result::kFailed;
  }
  // The loader refuses a .CMP file that claims more; written, the data would be lost.
  if (file.size() > static_cast<size_t>(kCmpLargestOriginal)) {
    std::fprintf(stderr, "cmppack: %s: %zu bytes; a .CMP file holds at most %d; no .CMP written\n", input.c_str(),
                 file.size(), kCmpLargestOriginal);
    return Result::kFailed;
  }
  // The buffer is just as long as the input, which is enough because only a smaller result is of
  // use.
  std::vector<uint8_t> coded(file.size());
  CompressedBlock block;
  int size = block.Compress(file.data(), coded.data(), file.size(), coded.size(), kCodecAuto, verbose);
  // Null data is how the block shows that no codec was chosen; the returned size is not looked at
  // in that case.
  if (!block.data) {
    std::printf("%s: no codec makes it smaller; no .CMP written\n", input.c_str());
    return Result::kKeptPlain;
  }
  if (!block.WriteFile(output.c_str())) {
    std::fprintf(stderr, "cmppack: cannot write %s\n", output.c_str());
    return Result::kFailed;
  }
  // The size printed adds the header to the coded data, so it is the length of the whole .CMP
  // file.
  std::printf("%s -> %s: codec %d, %zu -> %d bytes\n", input.c_str(), output.c_str(), block.codec, file.size(),
              size + static_cast<int>(kCmpHeaderSize));
  return Result::kWritten;
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false;
  std::string output;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      verbose = true;
    } else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      output = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      Usage();
      return 2;
    } else {
      inputs.emplace_back(argv[i]);
    }
  }
  // With -o there must be exactly one input, since several would overwrite one another in the same
  // output.
  if (inputs.empty() || (!output.empty() && inputs.size() != 1)) {
    Usage();
    return 2;
  }
  bool failed = false;
  for (const std::string& input : inputs) {
    std::string target = output.empty() ? CmpName(input) : output;
    if (target.empty()) {
      std::fprintf(stderr, "cmppack: %s: the name is too short for a .CMP variant\n", input.c_str());
      // One bad input does not stop the others. The remaining files are still packed, and the exit
      // status is 1 at the end.
      failed = true;
      continue;
    }
    if (Pack(input, target, verbose) == Result::kFailed) failed = true;
  }
  return failed ? 1 : 0;
}
