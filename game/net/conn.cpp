/*
 * Carries messages on numbered channels over a datagram transport and resends the sequenced ones
 * until they are acknowledged. Sequenced sends wait in a backlog, unsequenced ones go straight to
 * Place; both become records in the builder, which Flush completes with control words and
 * acknowledgements and sends. Service reads datagrams, ParseDatagram checks them, and the channels
 * queue their messages for RecieveNext. Resends and repeated welcomes hang on the shared
 * connection timers, which PollReady runs. Once Die has been called, the connection sends and
 * delivers nothing more.
 */
#include "game/net/conn.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/net/byte_order.h"
#include "game/net/net_timers.h"
#include "inc/codec/compress_huff.h"

namespace {

// The top three bits of a control word say what it is and the low 13 carry its value, at most
// 8191: 0x4003 announces three messages.
constexpr uint16_t kTagMask = 0xE000;
constexpr uint16_t kValueMask = 0x1FFF;
constexpr uint16_t kTagMessages = 0x4000;
constexpr uint16_t kTagAcks = 0x8000;
constexpr uint16_t kTagLoss = 0xC000;
constexpr uint16_t kTagRate = 0x2000;
// The highest number of messages, and of acknowledgements, that ParseDatagram accepts in one
// datagram.
constexpr int kMaxCount = 100;
constexpr uint32_t kFlushMs = 300;
constexpr uint32_t kWelcomeRepeatMs = 500;
constexpr uint32_t kHandshakeWaitMs = 100;
// Limits the rate that a short burst can make this side announce. In tens it is 1000, which fits
// the 13 bits of a control word.
constexpr int32_t kMaxReceiveRate = 10000;
// Deliverable messages a channel keeps for a reader that is behind; beyond them unsequenced
// ones are dropped and sequenced ones left unacknowledged, to come again.
constexpr size_t kReadyLimit = 256;

// A sequence number with "none" (all ones) below every other.
int64_t Number(uint32_t sequence) { return sequence == 0xFFFFFFFFu ? -1 : int64_t{sequence}; }

uint32_t Now() { return ConnectionTimers().Now(); }

// A name field of the handshake: the text before its zero, false when the field has none.
bool ReadNameField(const uint8_t* field, std::string* name) {
  const void* zero = std::memchr(field, 0, CONN::kHelloBytes);
  // Without a zero inside the field the text would have no end, so the field is refused.
  if (!zero) return false;
  name->assign(reinterpret_cast<const char*>(field), static_cast<const uint8_t*>(zero) - field);
  return true;
}

void WriteNameField(uint8_t* field, const std::string& name) {
  // The whole field is cleared first because the receiver of a hello checks that everything after
  // the name is zero. A name that is too long is cut to leave room for its closing zero.
  std::memset(field, 0, CONN::kHelloBytes);
  std::memcpy(field, name.data(), std::min(name.size(), CONN::kHelloBytes - 1));
}

}  // namespace

CONN::CONN(std::unique_ptr<Transport> transport, const char* name)
    : name_(name ? std::string(name).substr(0, kHelloBytes - 1) : std::string()),
      transport_(std::move(transport)) {
  lastFlush_ = lastMeasure_ = roundTripSince_ = Now();
}

CONN::CONN(std::unique_ptr<Transport> transport, const char* name, const Params& params)
    : CONN(std::move(transport), name) {
  // Marks the accepting side, which chooses the channel settings itself; a connecting side learns
  // them from the welcome.
  accepting_ = true;
  params_ = params;
  compressSent_ = params.compressSent;
  decompressReceived_ = params.decompressReceived;
  // The lower limit of 1 matters: AnswerHello reads channel 0, and slots are found by a remainder
  // of the window, which must not be 0.
  CreateChannels(std::clamp<uint32_t>(params.channels, 1, kMaxChannels),
                 std::clamp<uint32_t>(params.window, 1, kMaxWindow), params.parameter);
}

// The timers hold plain pointers to the slots and to this object, so they have to be removed
// before the memory goes.
CONN::~CONN() {
  NetTimers& timers = ConnectionTimers();
  for (Channel& channel : channels_) {
    for (Slot& slot : channel.send) {
      if (slot.resendTimer) timers.Remove(slot.resendTimer);
    }
  }
  if (welcomeTimer_) timers.Remove(welcomeTimer_);
}

std::unique_ptr<CONN> CONN::Connect(const char* address, const char* name) {
  std::unique_ptr<Transport> transport = Transport::CreateClient(address);
  if (!transport) return nullptr;
  return Connect(std::move(transport), name);
}

// Takes over the transport and blocks until the handshake succeeds or fails. After a failure the
// connection is destroyed and null returned, and the reason remains in the net error text.
std::unique_ptr<CONN> CONN::Connect(std::unique_ptr<Transport> transport, const char* name) {
  std::unique_ptr<CONN> conn(new CONN(std::move(transport), name));
  if (!conn->Handshake()) return nullptr;
  return conn;
}

void CONN::Die(const std::string& text) {
  error_ = text;
  SetNetError(text);
  state_ = kDead;
}

// Gives every channel the same window and parameter. Resend timers keep the addresses of send
// slots, so the vectors must not be rebuilt or resized once a sequenced message has been placed.
void CONN::CreateChannels(uint32_t count, uint32_t window, uint32_t parameter) {
  channels_.assign(count, Channel{});
  for (uint32_t i = 0; i < count; ++i) {
    Channel& channel = channels_[i];
    channel.index = i;
    channel.window = window;
    channel.parameter = parameter;
    channel.send.assign(window, Slot{});
    channel.receive.assign(window, Slot{});
    for (Slot& slot : channel.send) slot.owner = this;
  }
}

bool CONN::Handshake() {
  uint8_t hello[kHelloBytes];
  WriteNameField(hello, name_);
  for (int attempt = 0; attempt < kHandshakeTries; ++attempt) {
    // The hello goes out on every fifth try, so on a silent line there are about five waits of 100
    // ms between two hellos. A datagram that is not a proper welcome uses up a try.
    if (attempt % 5 == 0 && transport_->Send(hello, sizeof hello) < 0) {
      Die(NetErrorText());
      return false;
    }
    std::vector<Transport*> list{transport_.get()};
    const int ready = Transport::Wait(kHandshakeWaitMs, list);
    if (ready < 0) {
      Die(NetErrorText());
      return false;
    }
    if (ready == 0) continue;
    uint8_t welcome[kWelcomeBytes];
    const int got = transport_->Receive(welcome, sizeof welcome);
    if (got < 0) {
      Die(NetErrorText());
      return false;
    }
    if (got == static_cast<int>(kWelcomeBytes) && !transport_->FrameTruncated() && TakeWelcome(welcome, kWelcomeBytes)) {
      state_ = kConnected;
      lastFlush_ = lastMeasure_ = Now();
      return true;
    }
  }
  Die("Connection timed out");
  return false;
}

// Accepts a welcome only if it repeats the name this side sent. The limits are checked before the
// channels are created, since the received numbers decide how much memory is allocated and the
// window becomes a divisor.
bool CONN::TakeWelcome(const uint8_t* data, size_t length) {
  if (length != kWelcomeBytes) return false;
  std::string name;
  if (!ReadNameField(data, &name) || name != name_) return false;
  const uint8_t* p = data + kHelloBytes;
  const uint32_t count = GetU32BE(p), window = GetU32BE(p + 4), parameter = GetU32BE(p + 8);
  if (count == 0 || count > kMaxChannels || window == 0 || window > kMaxWindow) return false;
  CreateChannels(count, window, parameter);
  // The server's "decompress what I receive" is our "compress what we send", and the reverse.
  compressSent_ = GetU32BE(p + 12) != 0;
  decompressReceived_ = GetU32BE(p + 16) != 0;
  return true;
}

// Sends the name followed by five 32-bit words: channel count, window, parameter and the two
// compression flags. Channel 0 can speak for all because CreateChannels treats them alike. A
// repeated hello is answered again, but the timer is added only once.
void CONN::AnswerHello() {
  uint8_t welcome[kWelcomeBytes];
  WriteNameField(welcome, name_);
  uint8_t* p = welcome + kHelloBytes;
  PutU32BE(p, channelCount());
  PutU32BE(p + 4, channels_[0].window);
  PutU32BE(p + 8, channels_[0].parameter);
  PutU32BE(p + 12, params_.decompressReceived ? 1 : 0);
  PutU32BE(p + 16, params_.compressSent ? 1 : 0);
  if (transport_->Send(welcome, sizeof welcome) < 0) {
    Die(NetErrorText());
    return;
  }
  if (!welcomeTimer_) welcomeTimer_ = ConnectionTimers().Add(kWelcomeRepeatMs, ResendWelcome, this, true);
}

void CONN::ResendWelcome(int, void* context) {
  CONN* conn = static_cast<CONN*>(context);
  if (conn->state_ == kHandshaking) conn->AnswerHello();
}

int32_t CONN::SendRate() {
  sendRate_.Count(0, Now());
  return sendRate_.bytes;
}

// Writes a 16-byte head of channel, sequence, length, sequenced flag and previous number, then the
// data. A record that no longer fits first sends off what the builder holds; that may kill the
// connection, hence the second test. Until Flush adds the acknowledgements, the builder holds
// nothing but message records.
void CONN::AppendRecord(const Slot& slot) {
  if (payload_ + kRecordBytes + slot.length > kPayloadBytes) Flush();
  if (state_ == kDead) return;
  uint8_t* p = builder_ + kHeaderBytes + payload_;
  PutU16BE(p, slot.channel);
  PutU32BE(p + 2, slot.sequence);
  PutU16BE(p + 6, slot.length);
  PutU32BE(p + 8, slot.sequenced);
  PutU32BE(p + 12, slot.previous);
  if (slot.length) std::memcpy(p + kRecordBytes, slot.data.data(), slot.length);
  payload_ += kRecordBytes + slot.length;
  ++messageCount_;
}

// Gives the message the channel's next number and the slot that belongs to it. With a window of 8,
// message 11 needs slot 3 and is refused while message 3 is unacknowledged. A refusal changes
// nothing, so the same message can be tried again later.
bool CONN::Place(const Pending& message, bool sequenced) {
  Channel& channel = channels_[message.channel];
  Slot& slot = channel.send[channel.nextSend % channel.window];
  if (slot.inUse) return false;
  slot.resendCount = 0;
  slot.channel = static_cast<uint16_t>(message.channel);
  slot.sequence = channel.nextSend;
  slot.length = static_cast<uint16_t>(message.data.size());
  slot.sequenced = sequenced ? 1 : 0;
  // Read before lastSequencedSent is updated below, so a sequenced message names the one before it
  // and not itself.
  slot.previous = channel.lastSequencedSent;
  slot.data = message.data;
  slot.sendTime = Now();
  ++channel.nextSend;
  if (sequenced) {
    // Only sequenced messages hold their slot; an unsequenced one leaves it free as soon as its
    // record is written.
    slot.inUse = true;
    slot.resendTimer = ConnectionTimers().Add(static_cast<uint32_t>(resendTimeout_), Resend, &slot, true);
    channel.lastSequencedSent = slot.sequence;
    AppendRecord(slot);
  } else {
    AppendRecord(slot);
    slot.data.clear();  // sent once, never kept
  }
  return true;
}

// Places waiting messages from the front only, which keeps their order. It stops when the send
// budget is used up or the window is full, and Service calls it again after reading
// acknowledgements.
void CONN::PumpBacklog() {
  while (state_ != kDead && !backlog_.empty() && SendRate() < sendBudget_) {
    if (!Place(backlog_.front(), true)) break;
    backlog_.pop_front();
  }
}

bool CONN::MaySend(int channel, size_t length) {
  // A dead connection keeps the error that killed it. The refusals below set a new error text but
  // leave the connection alive.
  if (state_ == kDead) return false;
  const char* refusal = nullptr;
  if (state_ != kConnected) {
    refusal = "Can't send: not connected";
  } else if (channel < 0 || channel >= static_cast<int>(channels_.size())) {
    refusal = "Can't send: no such channel";
  } else if (length > kMaxMessage) {
    refusal = "Can't send: Out of buffer";
  }
  if (!refusal) return true;
  error_ = refusal;
  SetNetError(error_);
  return false;
}

// Copies the data and queues it. 0 means accepted, not sent: the message may wait in the backlog
// for budget or for a free slot.
int CONN::SendSequenced(int channel, const void* data, size_t length) {
  if (!MaySend(channel, length)) return -1;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  backlog_.push_back(Pending{channel, std::vector<uint8_t>(bytes, bytes + length)});
  ++sequencedSends_;
  PumpBacklog();
  FlushRule();
  return state_ == kDead ? -1 : 0;
}

int CONN::SendUnsequenced(int channel, const void* data, size_t length) {
  if (!MaySend(channel, length)) return -1;
  if (!backlog_.empty()) return 0;  // dropped: frequent state, the next one follows soon
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (!Place(Pending{channel, std::vector<uint8_t>(bytes, bytes + length)}, false)) {
    error_ = "Can't send: Out of buffer";
    SetNetError(error_);
    return -1;
  }
  ++unsequencedSends_;
  FlushRule();
  return state_ == kDead ? -1 : 0;
}

// Timer callback for one send slot. Over budget it returns before counting, so a busy line does
// not use up the permitted resends. The record is written again with its old sequence and previous
// numbers, by which the receiver recognises a duplicate.
void CONN::Resend(int, void* context) {
  Slot& slot = *static_cast<Slot*>(context);
  CONN& conn = *slot.owner;
  if (conn.state_ == kDead || !slot.inUse) return;
  if (conn.SendRate() > conn.sendBudget_) return;
  if (++slot.resendCount > kMaxResends) {
    conn.Die("Too many resends");
    return;
  }
  conn.AppendRecord(slot);
  conn.FlushRule();
}

void CONN::FlushRule() {
  if (state_ == kDead || (messageCount_ == 0 && acks_.empty())) return;
  // Each waiting acknowledgement will take 6 bytes, so the sum aimed at is 250: with 5 of them
  // waiting, 220 bytes of messages are enough.
  const int64_t threshold = 250 - 6 * static_cast<int64_t>(acks_.size());
  if (static_cast<int64_t>(payload_) >= threshold || acks_.size() > 10 || Now() - lastFlush_ > kFlushMs) Flush();
}

// Acknowledgements fill the room left behind the message records, the order in which ParseDatagram
// reads them. If some are left over, the loop sends further datagrams until none wait.
void CONN::Flush() {
  do {
    while (!acks_.empty() && payload_ + kAckBytes <= kPayloadBytes) {
      uint8_t* p = builder_ + kHeaderBytes + payload_;
      PutU16BE(p, acks_.front().channel);
      PutU32BE(p + 2, acks_.front().sequence);
      acks_.pop_front();
      payload_ += kAckBytes;
      ++ackCount_;
    }
    lastFlush_ = Now();
    if (messageCount_ == 0 && ackCount_ == 0) return;
    // Counts come first, then the loss and the receive rate as room allows. With messages and
    // acknowledgements both present only one word is left, and it is the rate when a new maximum
    // must be told, otherwise the loss.
    uint16_t words[3] = {};
    int w = 0;
    if (messageCount_) words[w++] = static_cast<uint16_t>(kTagMessages | messageCount_);
    if (ackCount_) words[w++] = static_cast<uint16_t>(kTagAcks | ackCount_);
    const uint16_t rate = static_cast<uint16_t>(kTagRate | ((maxReceiveRate_ / 10) & kValueMask));
    const uint16_t loss = static_cast<uint16_t>(kTagLoss | (lossPercent_ & kValueMask));
    if (newMaximum_ && w < 3) words[w++] = rate;
    if (w < 3) words[w++] = loss;
    while (w < 3) words[w++] = rate;
    // At most two words are taken by the counts, so a new maximum has always found a place by now.
    newMaximum_ = false;
    // The number is used up even when the datagram is dropped on purpose below, so the other side
    // sees the gap and counts a loss.
    PutU32BE(builder_, datagramNumber_++);
    for (int i = 0; i < 3; ++i) PutU16BE(builder_ + 4 + 2 * i, words[i]);
    const size_t size = kHeaderBytes + payload_;
    const uint8_t* out = builder_;
    size_t outSize = size;
    uint8_t packed[2 * kDatagramBytes];
    if (compressSent_) {
      CompressHuff huff;
      const int n = huff.Compress(builder_, packed, size, 2 * size);
      if (n <= 0) {
        Die("Failed to compress a datagram");
        return;
      }
      out = packed;
      outSize = static_cast<size_t>(n);
    }
    const bool drop = dropSentEvery_ > 0 && ++sentCount_ % static_cast<uint32_t>(dropSentEvery_) == 0;
    if (!drop && transport_->Send(out, outSize) < 0) {
      Die(NetErrorText());
      return;
    }
    // Counts the bytes after compression, the size handed to the transport.
    sendRate_.Count(static_cast<int32_t>(outSize), Now());
    messagesPerDatagram_ = 0.9 * messagesPerDatagram_ + 0.1 * messageCount_;
    payload_ = 0;
    messageCount_ = 0;
    ackCount_ = 0;
  } while (!acks_.empty());
}

// Measures bytes per second over intervals longer than 400 ms: 2000 bytes in 500 ms give 4000.
// Only a rate above the highest so far is kept and announced to the other side.
void CONN::MeasureReceiveRate(int32_t bytes) {
  receivedCount_ += bytes;
  const uint32_t now = Now();
  const uint32_t elapsed = now - lastMeasure_;
  if (elapsed <= 400) return;
  const int64_t rate = std::min<int64_t>(kMaxReceiveRate, int64_t{receivedCount_} * 1000 / elapsed);
  lastMeasure_ = now;
  receivedCount_ = 0;  // each measurement covers only its own interval
  if (rate > maxReceiveRate_) {
    maxReceiveRate_ = static_cast<int32_t>(rate);
    newMaximum_ = true;
  }
}

// Returns false for a datagram it refuses, and nothing in the connection has changed by then. The
// checks run over the whole datagram first; the second pass can therefore read it without testing
// lengths again.
bool CONN::ParseDatagram(const uint8_t* raw, size_t rawLength) {
  uint8_t unpacked[kDatagramBytes];
  const uint8_t* data = raw;
  size_t length = rawLength;
  if (decompressReceived_) {
    CompressHuff huff;
    const int n = huff.Decompress(raw, unpacked, rawLength, sizeof unpacked);
    if (n < 0) return false;
    data = unpacked;
    length = static_cast<size_t>(n);
  }
  if (length < kHeaderBytes || channels_.empty()) return false;
  const uint32_t number = GetU32BE(data);
  // One stray number far ahead would spoil the loss figures, so a jump of more than 1000 is
  // refused. Older numbers pass, and the channels sort out the repeats.
  if (int64_t{number} - int64_t{highestSeen_} > 1000) return false;
  int messages = 0, acks = 0;
  int32_t rateWord = -1, lossWord = -1;
  for (int i = 0; i < 3; ++i) {
    const uint16_t word = GetU16BE(data + 4 + 2 * i);
    const uint16_t value = word & kValueMask;
    switch (word & kTagMask) {
      case 0: if (word) return false; break;  // a zero word says nothing
      case kTagMessages: messages = value; break;
      case kTagAcks: acks = value; break;
      case kTagLoss: lossWord = value; break;
      case kTagRate: rateWord = value; break;
      default: return false;  // no such tag
    }
  }
  if (messages > kMaxCount || acks > kMaxCount) return false;
  // Every record is checked before any is taken: a bad one drops the whole datagram.
  size_t at = kHeaderBytes;
  for (int i = 0; i < messages; ++i) {
    // The offset never passes the length here, so the unsigned subtraction cannot wrap.
    if (length - at < kRecordBytes) return false;
    const uint16_t channel = GetU16BE(data + at);
    const uint16_t size = GetU16BE(data + at + 6);
    if (channel >= channels_.size() || length - at - kRecordBytes < size) return false;
    at += kRecordBytes + size;
  }
  for (int i = 0; i < acks; ++i) {
    if (length - at < kAckBytes || GetU16BE(data + at) >= channels_.size()) return false;
    at += kAckBytes;
  }
  // Bytes left over after the last acknowledgement also make the datagram invalid.
  if (at != length) return false;

  // The word carries tens of bytes per second: 400 allows 4000. The budget never falls below the
  // minimum, whatever the other side says.
  if (rateWord >= 0) sendBudget_ = std::max(kMinSendBudget, rateWord * 10);
  if (lossWord >= 0) peerLossPercent_ = lossWord;
  if (number > highestSeen_) {
    // Going from 10 to 13 counts 11 and 12 as lost. If one of them arrives later, it is not taken
    // off again.
    lost_ += number - highestSeen_ - 1;
    highestSeen_ = number;
    lossPercent_ = static_cast<int32_t>(std::min<uint64_t>(100, uint64_t{lost_} * 100 / number));
  }
  at = kHeaderBytes;
  for (int i = 0; i < messages; ++i) {
    const uint16_t channel = GetU16BE(data + at);
    const uint32_t sequence = GetU32BE(data + at + 2);
    const uint16_t size = GetU16BE(data + at + 6);
    const bool sequenced = GetU32BE(data + at + 8) != 0;
    const uint32_t previous = GetU32BE(data + at + 12);
    ChannelReceive(channels_[channel], sequence, sequenced, previous, data + at + kRecordBytes, size);
    at += kRecordBytes + size;
  }
  for (int i = 0; i < acks; ++i) {
    ChannelAcknowledge(channels_[GetU16BE(data + at)], GetU32BE(data + at + 2));
    at += kAckBytes;
  }
  if (messages) lastReceived_ = Now();
  return true;
}

// A sequenced message is delivered once its previous sequenced message has been; an unsequenced
// one as it comes (never resent, so nothing may wait for it, and it waits for nothing). Every
// message names the last sequenced one sent before it, so one whose previous is the last one made
// deliverable here tells that every number between them was an unsequenced message: the window
// moves past those, and a lost run of states never leaves the receiver without room.
void CONN::ChannelReceive(Channel& channel, uint32_t sequence, bool sequenced, uint32_t previous,
                          const uint8_t* data, uint16_t length) {
  // Number turns the "none" mark into -1, so the first sequenced message of a channel, whose
  // previous is "none", follows like any other.
  const bool follows = previous == channel.lastDelivered && Number(sequence) > Number(channel.lastDelivered);
  const bool full = channel.ready.size() >= kReadyLimit;  // the reader is behind: a sequenced one comes again
  const auto acknowledge = [&] { acks_.push_back(Ack{static_cast<uint16_t>(channel.index), sequence}); };
  if (!sequenced) {
    // If 4 was the last one delivered and 9 names 4 as its previous, then 5 to 8 were unsequenced
    // and the base moves to 10.
    if (follows) MoveReceiveBase(channel, sequence + 1);
    if (full || Number(sequence) <= channel.newestUnsequenced) return;  // late: a newer one was delivered
    channel.newestUnsequenced = sequence;
    MakeReady(channel, sequence, false, data, length);
    return;
  }
  if (sequence < channel.receiveBase) {
    acknowledge();  // an old duplicate: its acknowledgement was lost
    return;
  }
  if (follows) {
    // Not acknowledging is what makes the sender send it again, when the reader may have caught
    // up.
    if (full) return;
    acknowledge();
    MakeReady(channel, sequence, true, data, length);
    return;
  }
  // With base 10 and a window of 8, the numbers 10 to 17 can be held. The subtraction cannot wrap
  // because smaller numbers were dealt with above.
  if (sequence - channel.receiveBase >= channel.window) return;  // no room yet: it is sent again
  acknowledge();
  Slot& slot = channel.receive[sequence % channel.window];
  // Two numbers inside the window never share a slot, so a used slot already holds this same
  // message.
  if (slot.inUse) return;
  slot.inUse = true;
  slot.channel = static_cast<uint16_t>(channel.index);
  slot.sequence = sequence;
  slot.length = length;
  slot.sequenced = 1;
  slot.previous = previous;
  slot.data.assign(data, data + length);
  channel.highestReceived = std::max<int64_t>(channel.highestReceived, sequence);
}

// Queues a message for the reader. A sequenced one may release held messages, and each of those
// the next: after 4, with 6 (previous 5) and 8 (previous 6) held, the arrival of 5 delivers 5, 6
// and 8.
void CONN::MakeReady(Channel& channel, uint32_t sequence, bool sequenced, const uint8_t* data, uint16_t length) {
  channel.ready.push_back(Delivery{sequence, std::vector<uint8_t>(data, data + length)});
  ++receivedMessages_;
  channel.highestReceived = std::max<int64_t>(channel.highestReceived, sequence);
  if (!sequenced) return;
  channel.lastDelivered = sequence;
  MoveReceiveBase(channel, sequence + 1);
  // The held messages that followed it, in turn.
  for (bool found = true; found;) {
    found = false;
    for (Slot& slot : channel.receive) {
      if (!slot.inUse || slot.previous != channel.lastDelivered) continue;
      std::vector<uint8_t> held = std::move(slot.data);
      // Freed before the base moves, and the search starts over after each delivery because the
      // next message can lie anywhere in the ring.
      slot.inUse = false;
      slot.data.clear();
      // The ready limit is not applied here: held messages were acknowledged when they came and
      // would not be sent again.
      channel.ready.push_back(Delivery{slot.sequence, std::move(held)});
      ++receivedMessages_;
      channel.lastDelivered = slot.sequence;
      MoveReceiveBase(channel, slot.sequence + 1);
      found = true;
      break;
    }
  }
}

void CONN::MoveReceiveBase(Channel& channel, uint32_t base) {
  // The base only moves forward; a message that arrives late cannot reopen numbers already passed.
  if (base <= channel.receiveBase) return;
  channel.receiveBase = base;
  // A held message below the base can never follow anything now.
  for (Slot& slot : channel.receive) {
    if (slot.inUse && slot.sequence < base) {
      slot.inUse = false;
      slot.data.clear();
    }
  }
}

void CONN::ChannelAcknowledge(Channel& channel, uint32_t sequence) {
  Slot& slot = channel.send[sequence % channel.window];
  // A repeated acknowledgement finds the slot free or holding a newer message, and is ignored.
  if (!slot.inUse || slot.sequence != sequence) return;
  slot.inUse = false;
  slot.data.clear();
  if (slot.resendTimer) ConnectionTimers().Remove(slot.resendTimer);
  slot.resendTimer = 0;
  // After a resend nobody can tell which copy was acknowledged, so no time is measured. The
  // estimate and the timeout just grow by 5 ms each.
  if (slot.resendCount > 0) {
    roundTrip_ += 5;
    resendTimeout_ += 5;
    resendTotal_ += slot.resendCount;
    return;
  }
  if (static_cast<int32_t>(slot.sendTime - roundTripSince_) < 0) return;  // from before the restart
  const int32_t sample = static_cast<int32_t>(Now() - slot.sendTime);
  // The estimate is the mean of the first eight samples, then moves an eighth of each error: the
  // starting guess is forgotten at the first sample, and a few samples settle it.
  const int32_t gain = std::min(++roundTripSamples_, 8);
  if (roundTripSamples_ == 1) {
    roundTrip_ = sample;
    deviation_ = sample / 2;
  } else {
    const int32_t error = sample - roundTrip_;
    roundTrip_ += error / gain;
    // With an estimate of 100 and a deviation of 50, a third sample of 160 has an error of 60: the
    // estimate becomes 120, the deviation 52 and the timeout 120 + 104 = 224.
    deviation_ += (std::abs(error) - deviation_) / 4;
  }
  resendTimeout_ = std::max(200, roundTrip_ + 2 * deviation_);
}

// Samples of messages sent before this moment are ignored from now on. The old estimate stays in
// use until the first new sample replaces it.
void CONN::RestartRoundTrip() {
  roundTripSamples_ = 0;
  roundTripSince_ = Now();
}

bool CONN::HasDeliverable() const {
  for (const Channel& channel : channels_) {
    if (!channel.ready.empty()) return true;
  }
  return false;
}

// Looks through the channels from index 0, so a busy low channel is emptied before a higher one is
// read. An empty message returns 0, while -1 means a dead connection or nothing ready. A buffer
// too small for the next message ends the connection.
int CONN::RecieveNext(int* channelOut, void* buffer, size_t capacity) {
  if (state_ == kDead) return -1;
  for (Channel& channel : channels_) {
    if (channel.ready.empty()) continue;
    const Delivery& next = channel.ready.front();
    if (next.data.size() > capacity) {
      Die("Message larger than the receive buffer");
      return -1;
    }
    const int length = static_cast<int>(next.data.size());
    if (length) std::memcpy(buffer, next.data.data(), next.data.size());
    channel.ready.pop_front();
    if (channelOut) *channelOut = static_cast<int>(channel.index);
    return length;
  }
  error_ = "No data ready in CONN::RecieveNext";
  SetNetError(error_);
  return -1;
}

void CONN::Service() {
  // A connecting side is left alone until its handshake is done, since Handshake reads the
  // transport itself.
  if (state_ == kDead || (state_ == kHandshaking && !accepting_)) return;
  uint8_t buffer[Transport::kMaxPayload];
  for (;;) {
    const int got = transport_->Receive(buffer, sizeof buffer);
    if (got < 0) {
      Die(NetErrorText());
      return;
    }
    if (got == 0) break;
    if (transport_->FrameTruncated()) continue;
    if (dropReadEvery_ > 0 && ++readCount_ % static_cast<uint32_t>(dropReadEvery_) == 0) continue;
    const size_t length = static_cast<size_t>(got);
    if (state_ == kHandshaking) {
      // A hello is the name, zero-filled; a data datagram of the same size has its control
      // words after the number, so it never reads as one.
      std::string name;
      if (length == kHelloBytes && ReadNameField(buffer, &name) &&
          std::all_of(buffer + name.size(), buffer + kHelloBytes, [](uint8_t b) { return b == 0; }) &&
          (name == name_ || (name_.empty() && !welcomeTimer_))) {
        name_ = name;
        AnswerHello();
        continue;
      }
      if (!welcomeTimer_) continue;  // data before any hello
      ConnectionTimers().Remove(welcomeTimer_);
      // Data after a hello shows that the client has the welcome, so the repeating stops and this
      // same datagram is handled as normal traffic.
      welcomeTimer_ = 0;
      state_ = kConnected;
    }
    ParseDatagram(buffer, length);
    // Refused datagrams count as well, because their bytes did arrive.
    MeasureReceiveRate(got);
    FlushRule();
  }
  // The acknowledgements just read may have freed slots for waiting messages.
  PumpBacklog();
  FlushRule();
}

// Shrinks the list to the connections with something to read and the dead ones, which are included
// so that the caller notices them. It waits at most once, so 0 can come back before the timeout,
// for example when only acknowledgements arrived. When the wait fails it returns -1 and leaves the
// list as it was.
int CONN::PollReady(std::vector<CONN*>& list, uint32_t timeoutMs) {
  ConnectionTimers().RunDue();
  auto keep = [](CONN* c) { return c->state_ == kDead || c->HasDeliverable(); };
  for (CONN* c : list) c->Service();
  if (timeoutMs > 0 && std::none_of(list.begin(), list.end(), keep)) {
    std::vector<Transport*> transports;
    for (CONN* c : list) transports.push_back(c->transport_.get());
    if (Transport::Wait(timeoutMs, transports) < 0) return -1;
    // Timers may have fallen due during the wait.
    ConnectionTimers().RunDue();
    for (CONN* c : list) c->Service();
  }
  std::vector<CONN*> ready;
  for (CONN* c : list) {
    if (keep(c)) ready.push_back(c);
  }
  list = ready;
  return static_cast<int>(ready.size());
}

CONN::Statistics CONN::GetStatistics() const {
  return Statistics{roundTrip_, lastReceived_, lossPercent_, peerLossPercent_};
}
