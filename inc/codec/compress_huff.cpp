#include "inc/codec/compress_huff.h"

#include <cstring>
#include <utility>

#include "inc/codec/bit_stream.h"

void CompressHuff::InitializeTree() {
  leaf.fill(-1);
  nodes[kRoot] = {2, -1, 0, 1};
  nodes[1] = {1, kRoot, 1, kEndOfStream};
  nodes[2] = {1, kRoot, 1, kEscape};
  leaf[kEndOfStream] = 1;
  leaf[kEscape] = 2;
  next_free_node = 3;
}

int CompressHuff::Compress(const uint8_t* source, uint8_t* output, size_t length, size_t capacity) {
  error_ = nullptr;
  InitializeTree();
  BitOutput out;
  out.Open(output, capacity);

  auto encode = [&](int symbol) {
    int current = leaf[symbol] >= 0 ? leaf[symbol] : leaf[kEscape];
    uint32_t code = 0;
    uint32_t bit = 1;
    int bits = 0;
    // Walking up from the leaf collects the code lowest bit first; an even index is a 1.
    while (current != kRoot) {
      if ((current & 1) == 0) code |= bit;
      bit <<= 1;
      ++bits;
      current = nodes[current].parent;
    }
    out.OutputBits(code, bits);
    if (leaf[symbol] < 0) {
      out.OutputBits(static_cast<uint32_t>(symbol), 8);
      AddSymbol(symbol);
    }
  };

  for (size_t i = 0; i < length && !out.Overflowed(); ++i) {
    encode(source[i]);
    UpdateModel(source[i]);
  }
  encode(kEndOfStream);
  size_t size = out.Close();
  if (out.Overflowed()) return 0;
  return static_cast<int>(size);
}

int CompressHuff::Decompress(const uint8_t* source, uint8_t* output, size_t sourceLength, size_t capacity) {
  error_ = nullptr;
  InitializeTree();
  BitInput in;
  in.Open(source, sourceLength);
  size_t written = 0;
  for (;;) {
    int current = kRoot;
    while (!nodes[current].child_is_leaf) current = nodes[current].child + in.InputBit();
    int symbol = nodes[current].child;
    if (symbol == kEscape) {
      symbol = static_cast<int>(in.InputBits(8));
      if (in.Failed()) {
        error_ = kInputBitError;
        return -1;
      }
      // A valid stream never escapes a byte the tree already holds; adding it twice would
      // break the tree.
      if (leaf[symbol] >= 0) {
        error_ = "CompressHuff::Error in escaped character";
        return -1;
      }
      AddSymbol(symbol);
    }
    if (in.PastEnd()) {
      error_ = kInputBitError;
      return -1;
    }
    if (symbol == kEndOfStream) break;
    if (written >= capacity) {
      error_ = kHuffWriteError;
      return -1;
    }
    output[written++] = static_cast<uint8_t>(symbol);
    UpdateModel(symbol);
  }
  return static_cast<int>(written);
}

void CompressHuff::AddSymbol(int symbol) {
  int lightest = next_free_node - 1;
  int copy = next_free_node;
  int zero = next_free_node + 1;
  next_free_node += 2;

  nodes[copy] = nodes[lightest];
  nodes[copy].parent = lightest;
  leaf[nodes[copy].child] = copy;

  nodes[lightest].child = copy;
  nodes[lightest].child_is_leaf = 0;

  nodes[zero] = {0, lightest, 1, symbol};
  leaf[symbol] = zero;
}

void CompressHuff::UpdateModel(int symbol) {
  if (nodes[kRoot].weight == kMaxWeight) RebuildTree();
  int current = leaf[symbol];
  while (current != -1) {
    uint32_t weight = ++nodes[current].weight;
    int target = current;
    while (target > kRoot && nodes[target - 1].weight < weight) --target;
    if (target != current && target != kRoot) {
      SwapNodes(current, target);
      current = target;
    }
    current = nodes[current].parent;
  }
}

void CompressHuff::SwapNodes(int i, int j) {
  auto repoint = [&](int from, int to) {
    if (nodes[from].child_is_leaf) {
      leaf[nodes[from].child] = to;
    } else {
      nodes[nodes[from].child].parent = to;
      nodes[nodes[from].child + 1].parent = to;
    }
  };
  repoint(i, j);
  repoint(j, i);
  Node tmp = nodes[i];
  nodes[i] = nodes[j];
  nodes[j] = tmp;
  // Parents belong to the positions, not to the records.
  std::swap(nodes[i].parent, nodes[j].parent);
}

void CompressHuff::RebuildTree() {
  // Leaves to the end, in order, with their weights halved (rounding up).
  int j = next_free_node - 1;
  for (int i = j; i >= kRoot; --i) {
    if (nodes[i].child_is_leaf) {
      nodes[j] = nodes[i];
      nodes[j].weight = (nodes[j].weight + 1) / 2;
      --j;
    }
  }
  // Inner nodes from the back, each over the next pair, moved up to the last position whose
  // weight is not smaller, so it comes after the nodes of equal weight. It stays before its
  // children: a leaf added just before the rebuild may have weight 0, and then the pair's sum
  // equals its first child's weight.
  for (int i = next_free_node - 2; j >= kRoot; i -= 2, --j) {
    uint32_t weight = nodes[i].weight + nodes[i + 1].weight;
    int k = j + 1;
    while (k < i && nodes[k].weight >= weight) ++k;
    --k;
    std::memmove(&nodes[j], &nodes[j + 1], static_cast<size_t>(k - j) * sizeof(Node));
    nodes[k] = {weight, 0, 0, i};
  }
  for (int i = next_free_node - 1; i >= kRoot; --i) {
    if (nodes[i].child_is_leaf) {
      leaf[nodes[i].child] = i;
    } else {
      nodes[nodes[i].child].parent = i;
      nodes[nodes[i].child + 1].parent = i;
    }
  }
  nodes[kRoot].parent = -1;
}
