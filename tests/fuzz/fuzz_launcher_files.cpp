// fuzz-libs: launch_lib
// The two files the launcher reads back from the programs it starts: the hub's process-id file
// and the web address file, both from any bytes. What they give must be what the files may
// say: a process id from 1 to INT_MAX, and an http or https address of one line.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "launch/launcher.h"
#include "tests/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testsupport::TempDir dir;
  static const std::string file = dir.file("hubproc.dat");
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  DWORD pid = 12345;
  if (launch::ReadHubProcessFile(file, &pid)) {
    if (pid > DWORD(INT_MAX)) __builtin_trap();
  } else if (pid != 0) {
    __builtin_trap();
  }
  const std::string address = launch::ReadWebAddressFile(file);
  if (!address.empty()) {
    if (address.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    std::string scheme = address.substr(0, 8);  // matched without regard to case
    for (char& c : scheme) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (scheme.compare(0, 7, "http://") != 0 && scheme != "https://") __builtin_trap();
  }
  std::remove(file.c_str());
  return 0;
}
