// Fuzz target: network addresses as the command line and the configuration give them
// ("udp://host:port", the host dotted). An address that parses, written out again, parses back
// to itself.
// fuzz-libs: game
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/net/transport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // ends at a NUL like the real one
  const ParsedAddress parsed = ParseNetAddress(text.c_str());
  if (parsed.error != 0) return 0;
  if (parsed.address.port == 0) __builtin_trap();
  const ParsedAddress again = ParseNetAddress(("udp://" + FormatNetAddress(parsed.address)).c_str());
  if (again.error != 0 || again.address.host != parsed.address.host || again.address.port != parsed.address.port)
    __builtin_trap();
  return 0;
}
