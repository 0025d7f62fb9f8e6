// Two datagram ports joined in memory, with optional loss, duplication and reordering from a
// seeded generator, and runs of datagrams lost in a row, for the connection tests. Nothing waits: a port is readable when its queue
// holds a datagram.
#pragma once
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "game/net/datagram_port.h"
#include "game/net/transport.h"

struct MemoryLinkFaults {
  int lossPercent = 0;
  int duplicatePercent = 0;
  int reorderPercent = 0;
};

class MemoryLink {
 public:
  struct Datagram {
    NetAddress from;
    std::vector<uint8_t> bytes;
  };

  class Port : public DatagramPort {
   public:
    Port(MemoryLink* link, int side) : link_(link), side_(side) {}
    bool SendTo(const NetAddress& to, const uint8_t* data, size_t length) override {
      return link_->Carry(side_, to, data, length);
    }
    int ReceiveFrom(uint8_t* buffer, size_t capacity, NetAddress* from) override {
      auto& queue = link_->queues_[side_];
      if (queue.empty()) return kWouldBlock;
      Datagram d = std::move(queue.front());
      queue.pop_front();
      const size_t n = d.bytes.size() < capacity ? d.bytes.size() : capacity;
      if (n) std::memcpy(buffer, d.bytes.data(), n);
      if (from) *from = d.from;
      return static_cast<int>(n);
    }
    bool Readable() override { return !link_->queues_[side_].empty(); }

   private:
    MemoryLink* link_;
    int side_;
  };

  // Side 0 is at address a, side 1 at address b.
  MemoryLink(NetAddress a = {0x7F000001, 4000}, NetAddress b = {0x7F000001, 5000}, uint32_t seed = 1)
      : addresses_{a, b}, random_(seed) {}

  // A transport on one side whose peer is the other side.
  std::unique_ptr<Transport> MakeTransport(int side, bool peerFixed = true) {
    return std::make_unique<Transport>(std::make_unique<Port>(this, side), addresses_[1 - side], peerFixed);
  }
  void SetFaults(const MemoryLinkFaults& faults) { faults_ = faults; }
  // The next `count` datagrams a side sends are lost, whatever the faults.
  void LoseRun(int side, int count) { runLeft_[side] = count; }
  int RunLeft(int side) const { return runLeft_[side]; }
  // Puts raw bytes (frame included) into a side's queue, as if sent from an address.
  void Inject(int side, const NetAddress& from, const std::vector<uint8_t>& bytes) {
    queues_[side].push_back(Datagram{from, bytes});
  }
  std::deque<Datagram>& Queue(int side) { return queues_[side]; }
  const std::vector<std::vector<uint8_t>>& Sent(int side) const { return sent_[side]; }
  const NetAddress& Address(int side) const { return addresses_[side]; }

 private:
  bool Carry(int side, const NetAddress&, const uint8_t* data, size_t length) {
    std::vector<uint8_t> bytes(data, data + length);
    sent_[side].push_back(bytes);
    auto& queue = queues_[1 - side];
    if (runLeft_[side] > 0) {
      --runLeft_[side];
      return true;
    }
    if (Chance(faults_.lossPercent)) return true;
    const int copies = Chance(faults_.duplicatePercent) ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
      Datagram d{addresses_[side], bytes};
      if (!queue.empty() && Chance(faults_.reorderPercent)) {
        queue.insert(queue.end() - 1, std::move(d));
      } else {
        queue.push_back(std::move(d));
      }
    }
    return true;
  }
  bool Chance(int percent) { return percent > 0 && static_cast<int>(random_() % 100) < percent; }

  NetAddress addresses_[2];
  std::deque<Datagram> queues_[2];
  std::vector<std::vector<uint8_t>> sent_[2];
  MemoryLinkFaults faults_;
  int runLeft_[2] = {0, 0};
  std::mt19937 random_;
};
