// One-pass adaptive Huffman coder over memory buffers. Encoder and decoder start from the
// same small tree and update it identically after every symbol, so no table is sent. Every
// call starts from a fresh tree: each buffer is coded on its own.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

class CompressHuff {
 public:
  static constexpr int kEndOfStream = 256;
  static constexpr int kEscape = 257;
  static constexpr int kSymbolCount = 258;
  static constexpr int kNodeCount = 2 * kSymbolCount - 1;
  static constexpr int kRoot = 0;
  static constexpr uint32_t kMaxWeight = 0x8000;

  struct Node {
    uint32_t weight;
    int32_t parent;  // -1 for the root
    int32_t child_is_leaf;
    int32_t child;  // the symbol of a leaf, else the first of two adjacent children
  };

  // The coded size, or 0 when the code does not fit into capacity bytes.
  int Compress(const uint8_t* source, uint8_t* output, size_t length, size_t capacity);
  // The decoded size, or -1 when the data is broken or the output does not fit
  // (Error() then says why).
  int Decompress(const uint8_t* source, uint8_t* output, size_t sourceLength, size_t capacity);
  // What made the last call fail, or null.
  const char* Error() const { return error_; }

  // The model, open for inspection.
  void InitializeTree();
  void UpdateModel(int symbol);
  const Node& node(int index) const { return nodes[index]; }
  int leafOf(int symbol) const { return leaf[symbol]; }
  int nextFreeNode() const { return next_free_node; }

 private:
  void AddSymbol(int symbol);
  void SwapNodes(int i, int j);
  void RebuildTree();

  std::array<int32_t, kSymbolCount> leaf{};
  int32_t next_free_node = 0;
  std::array<Node, kNodeCount> nodes{};
  const char* error_ = nullptr;
};

inline constexpr const char* kHuffWriteError = "CompressHuff::Error writing character";
