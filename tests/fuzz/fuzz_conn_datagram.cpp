// fuzz-libs: game
// The connection's datagram parser on any bytes: the first byte chooses plain (even) or
// Huffman-coded (odd) datagrams; what parses is delivered and acknowledged. The transport's
// statistics, printed as it closes, are silenced.
#include <memory>

#include "game/net/conn.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace {

class NullPort : public DatagramPort {
 public:
  bool SendTo(const NetAddress&, const uint8_t*, size_t) override { return true; }
  int ReceiveFrom(uint8_t*, size_t, NetAddress*) override { return kWouldBlock; }
  bool Readable() override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzzquiet::QuietStderr quiet;  // made first: it outlives the connection
  CONN::Params params;
  params.channels = 2;
  params.window = 8;
  params.decompressReceived = (data[0] & 1) != 0;
  CONN conn(std::make_unique<Transport>(std::make_unique<NullPort>(), NetAddress{}, true), "fuzz", params);
  conn.ParseDatagram(data + 1, size - 1);
  uint8_t message[CONN::kMaxMessage];
  int channel = 0;
  while (conn.HasDeliverable() && conn.RecieveNext(&channel, message, sizeof message) >= 0) {
  }
  conn.Service();
  return 0;
}
