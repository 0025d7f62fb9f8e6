// vkxasm in.vks out.vkx : assembles a mission script text into a compiled script.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/vkxasm/vkxasm.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vkxasm in.vks out.vkx\n");
    return 2;
  }
  // Binary mode hands over the bytes as they are; the assembler itself drops the carriage return
  // at a line's end.
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vkxasm: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const vkxasm::Assembly result = vkxasm::Assemble(source);
  if (!result.ok) {
    std::fprintf(stderr, "%s: %s\n", argv[1], result.error.c_str());
    return 1;
  }
  // The output name is touched only by the rename, so a failed write leaves an earlier file there
  // intact.
  const std::string temp = std::string(argv[2]) + ".tmp";
  {
    // The enclosing block closes this stream before the file is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(result.bytes.data()), std::streamsize(result.bytes.size()));
    // Flushing pushes out buffered bytes, so a full disk shows up here and not unnoticed in the
    // destructor.
    if (!out.flush()) {
      std::fprintf(stderr, "vkxasm: cannot write %s\n", temp.c_str());
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "vkxasm: cannot write %s\n", argv[2]);
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}
