// Assembler from the mission script text form (".vks") to compiled scripts (".vkx").
// The text form is described in this folder's README.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vkxasm {

struct Assembly {
  bool ok = false;
  std::string error;                       // "line N: ..." when not ok
  std::vector<uint8_t> bytes;              // the ".vkx" file
  std::map<std::string, int32_t> labels;   // label -> memory word index
  std::vector<int32_t> image;              // the memory image (initial words)
};

Assembly Assemble(std::string_view source);

}  // namespace vkxasm
