// Navigation graphs for the search and motion tests: nodes placed by hand or on a grid, links
// added one way or both, then flattened into the graph's link table and installed.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "game/ai/nav_graph.h"

class NavGraphBuilder {
 public:
  // A node at world (x, y, z), kept in units of 16.
  int Node(int32_t x, int32_t z, int32_t radius = 300, int32_t y = 0) {
    NavNode n;
    n.x = static_cast<int16_t>(x / 16);
    n.y = static_cast<int16_t>(y / 16);
    n.z = static_cast<int16_t>(z / 16);
    n.radiusWord = static_cast<uint16_t>(radius & 0xFFF);
    nodes_.push_back(n);
    adjacency_.emplace_back();
    return static_cast<int>(nodes_.size()) - 1;
  }
  void Link(int from, int to, bool jump = false) { adjacency_[static_cast<size_t>(from)].push_back({to, jump}); }
  void Both(int a, int b, bool jump = false) {
    Link(a, b, jump);
    Link(b, a, jump);
  }
  // w x h nodes `spacing` apart from (x0, z0), linked to their four neighbours (east, west,
  // south, north); node (i, j) is j * w + i.
  void Grid(int w, int h, int32_t spacing, int32_t x0 = 0, int32_t z0 = 0) {
    const int first = static_cast<int>(nodes_.size());
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) Node(x0 + i * spacing, z0 + j * spacing);
    }
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        const int n = first + j * w + i;
        if (i + 1 < w) Link(n, n + 1);
        if (i > 0) Link(n, n - 1);
        if (j + 1 < h) Link(n, n + w);
        if (j > 0) Link(n, n - w);
      }
    }
  }
  void Flatten(std::vector<NavNode>* nodes, std::vector<int32_t>* links) const {
    *nodes = nodes_;
    links->clear();
    for (size_t i = 0; i < nodes_.size(); ++i) {
      NavNode& n = (*nodes)[i];
      n.firstLink = static_cast<int32_t>(links->size());
      n.linkCount = static_cast<uint8_t>(adjacency_[i].size());
      n.jumpMask = 0;
      for (size_t k = 0; k < adjacency_[i].size(); ++k) {
        links->push_back(adjacency_[i][k].first);
        if (adjacency_[i][k].second) n.jumpMask = static_cast<uint16_t>(n.jumpMask | (1u << k));
      }
    }
  }
  void Install() const {
    std::vector<NavNode> nodes;
    std::vector<int32_t> links;
    Flatten(&nodes, &links);
    TheNavGraph().Install(std::move(nodes), std::move(links));
  }
  int Count() const { return static_cast<int>(nodes_.size()); }

 private:
  std::vector<NavNode> nodes_;
  std::vector<std::vector<std::pair<int, bool>>> adjacency_;
};

inline NavNode* GraphNode(int i) { return &TheNavGraph().nodes()[static_cast<size_t>(i)]; }
