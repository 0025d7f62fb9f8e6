// A reliable connection over one datagram transport: a handshake by name, then channels, each a
// sliding window with sequence numbers, acknowledgements and timed resends. Messages and
// acknowledgements share datagrams, optionally Huffman-compressed. Sequenced messages are
// resent until acknowledged and delivered once and in order; unsequenced ones (frequent states)
// are sent once and delivered as they come, never waiting for a sequenced one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/net/transport.h"

class CONN {
 public:
  enum State { kHandshaking = 0, kConnected = 2, kDead = 3 };
  static constexpr size_t kHeaderBytes = 10;
  static constexpr size_t kPayloadBytes = 500;
  static constexpr size_t kDatagramBytes = kHeaderBytes + kPayloadBytes;
  static constexpr size_t kRecordBytes = 16;
  static constexpr size_t kAckBytes = 6;
  static constexpr size_t kMaxMessage = kPayloadBytes - kRecordBytes;  // 484
  static constexpr size_t kHelloBytes = 64;
  static constexpr size_t kWelcomeBytes = 84;
  static constexpr uint32_t kMaxChannels = 1024;
  static constexpr uint32_t kMaxWindow = 1024;
  static constexpr int kHandshakeTries = 1001;
  static constexpr int kMaxResends = 250;
  static constexpr int32_t kMinSendBudget = 2000;

  struct Params {
    uint32_t channels = 1;
    uint32_t window = 16;
    uint32_t parameter = 0;
    bool decompressReceived = false;  // this side's own flags
    bool compressSent = false;
  };

  // Connecting side: a client transport to the address and the handshake with the name; null
  // (error text set) when either fails.
  static std::unique_ptr<CONN> Connect(const char* address, const char* name);
  // Connecting side over a transport of the caller's.
  static std::unique_ptr<CONN> Connect(std::unique_ptr<Transport> transport, const char* name);
  // Accepting side: answers a hello (any name when name is empty) with the welcome of params.
  CONN(std::unique_ptr<Transport> transport, const char* name, const Params& params);
  ~CONN();
  CONN(const CONN&) = delete;
  CONN& operator=(const CONN&) = delete;

  // 0, or -1 when dead or (unsequenced, a message over 484 bytes) "Can't send: Out of buffer".
  int SendSequenced(int channel, const void* data, size_t length);
  int SendUnsequenced(int channel, const void* data, size_t length);
  // Services every CONN of the list and keeps those with a deliverable message or dead; their
  // number, or -1 when the wait fails.
  static int PollReady(std::vector<CONN*>& list, uint32_t timeoutMs);
  // The next deliverable message of the lowest channel that has one: its length, copied into
  // buffer; -1 when none ("No data ready in CONN::RecieveNext"), when dead, or when it does not
  // fit capacity (the connection then dies).
  int RecieveNext(int* channel, void* buffer, size_t capacity);
  // Reads what the transport holds, applies the flush rule and fills the window from the backlog.
  void Service();
  bool HasDeliverable() const;

  struct Statistics {
    int32_t roundTrip = 0;
    uint32_t lastReceived = 0;
    int32_t lossPercent = 0;
    int32_t peerLossPercent = 0;
  };
  Statistics GetStatistics() const;

  // Forgets the round-trip samples so far: messages sent from now on give the next first sample
  // (those sent before are not sampled). For a start-up that kept acknowledgements unread.
  void RestartRoundTrip();

  State state() const { return state_; }
  const std::string& name() const { return name_; }
  const std::string& error() const { return error_; }
  Transport& transport() { return *transport_; }
  int32_t sendBudget() const { return sendBudget_; }
  int32_t resendTimeout() const { return resendTimeout_; }
  int32_t deviation() const { return deviation_; }
  int32_t resendTotal() const { return resendTotal_; }
  size_t backlogSize() const { return backlog_.size(); }
  uint32_t channelCount() const { return static_cast<uint32_t>(channels_.size()); }
  bool compressSent() const { return compressSent_; }
  bool decompressReceived() const { return decompressReceived_; }
  // Test setting: every Nth datagram sent (or read) is dropped; 0 = none.
  void SetDropEvery(int sent, int read) {
    dropSentEvery_ = sent;
    dropReadEvery_ = read;
  }

  // The datagram's parser, open to the fuzzer: false when the datagram was dropped.
  bool ParseDatagram(const uint8_t* data, size_t length);

 private:
  struct Slot {
    int resendCount = 0;
    uint16_t channel = 0;
    uint32_t sequence = 0;
    uint16_t length = 0;
    uint32_t sequenced = 0;
    uint32_t previous = 0;
    std::vector<uint8_t> data;
    int resendTimer = 0;
    uint32_t sendTime = 0;
    bool inUse = false;
    CONN* owner = nullptr;
  };
  struct Delivery {
    uint32_t sequence;
    std::vector<uint8_t> data;
  };
  struct Channel {
    uint32_t index = 0;
    uint32_t window = 0;
    uint32_t parameter = 0;
    uint32_t nextSend = 0;
    uint32_t lastSequencedSent = 0xFFFFFFFFu;
    // The lowest number that may still be a sequenced message not yet received: it moves past
    // every number known to be an unsequenced message, which is never resent.
    uint32_t receiveBase = 0;
    int64_t highestReceived = -1;
    uint32_t lastDelivered = 0xFFFFFFFFu;  // the last sequenced message made deliverable
    int64_t newestUnsequenced = -1;        // the newest unsequenced message made deliverable
    std::vector<Slot> send;
    std::vector<Slot> receive;  // sequenced messages waiting for the one before them
    std::deque<Delivery> ready;  // deliverable, in the order they became so
  };
  struct Pending {
    int channel;
    std::vector<uint8_t> data;
  };
  struct Ack {
    uint16_t channel;
    uint32_t sequence;
  };

  explicit CONN(std::unique_ptr<Transport> transport, const char* name);
  bool Handshake();
  void CreateChannels(uint32_t count, uint32_t window, uint32_t parameter);
  void Die(const std::string& text);
  bool TakeWelcome(const uint8_t* data, size_t length);
  void AnswerHello();
  static void ResendWelcome(int id, void* context);
  static void Resend(int id, void* context);

  // False (the error text says why) when a message cannot be sent now.
  bool MaySend(int channel, size_t length);
  bool Place(const Pending& message, bool sequenced);
  void PumpBacklog();
  void AppendRecord(const Slot& slot);
  void FlushRule();
  void Flush();
  void ChannelReceive(Channel& channel, uint32_t sequence, bool sequenced, uint32_t previous,
                      const uint8_t* data, uint16_t length);
  void MakeReady(Channel& channel, uint32_t sequence, bool sequenced, const uint8_t* data, uint16_t length);
  void MoveReceiveBase(Channel& channel, uint32_t base);
  void ChannelAcknowledge(Channel& channel, uint32_t sequence);
  void MeasureReceiveRate(int32_t bytes);
  int32_t SendRate();

  State state_ = kHandshaking;
  std::string name_;
  std::string error_;
  std::vector<Channel> channels_;
  std::unique_ptr<Transport> transport_;
  bool accepting_ = false;
  bool compressSent_ = false;
  bool decompressReceived_ = false;
  Params params_;

  // The datagram being built.
  uint8_t builder_[kDatagramBytes] = {};
  size_t payload_ = 0;
  int messageCount_ = 0;
  int ackCount_ = 0;
  uint32_t datagramNumber_ = 0;

  // The receive side.
  uint32_t highestSeen_ = 0;
  uint32_t lost_ = 0;
  int32_t lossPercent_ = 0;
  int32_t peerLossPercent_ = 0;

  std::deque<Ack> acks_;
  std::deque<Pending> backlog_;

  uint32_t lastReceived_ = 0;
  int32_t roundTrip_ = 500;
  int32_t deviation_ = 100;
  int32_t resendTimeout_ = 500;
  int roundTripSamples_ = 0;    // taken since the start or the restart
  uint32_t roundTripSince_ = 0;  // messages sent before this are not sampled
  RateCounter sendRate_;
  double messagesPerDatagram_ = 0.0;
  int32_t sequencedSends_ = 0, unsequencedSends_ = 0, receivedMessages_ = 0;

  int32_t sendBudget_ = kMinSendBudget;
  int32_t receivedCount_ = 0;
  uint32_t lastMeasure_ = 0;
  int32_t maxReceiveRate_ = 2000;
  bool newMaximum_ = false;

  int32_t resendTotal_ = 0;
  uint32_t lastFlush_ = 0;
  int welcomeTimer_ = 0;
  int dropSentEvery_ = 0, dropReadEvery_ = 0;
  uint32_t sentCount_ = 0, readCount_ = 0;
};
