/*
 * Compiles a text list of nodes and links into the bytes of a navigation graph. Compile first
 * reads the lines, numbering nodes in order of appearance and collecting the links of each node
 * separately. It then joins these lists into one table in which every node owns a consecutive
 * stretch, and passes both to NavGraph::Serialize. A link can only name nodes from earlier lines,
 * and the output bytes are set only on success.
 */
#include "tools/navgen/navgen.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "game/ai/nav_graph.h"

namespace navgen {

namespace {

constexpr long kLargestCoordinate = 32767L * 16;  // positions are stored divided by 16
constexpr long kLargestRadius = 4095;             // 12 bits

struct Link {
  int to;
  bool jump;
};

// The whole word must be a number, so "12x" fails. A value too large for strtol comes back as the
// limit of long, which the range test then refuses.
bool Number(const std::string& word, long low, long high, long* out) {
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

}  // namespace

bool Compile(const std::string& text, std::string* bytes, std::string* error) {
  std::vector<NavNode> nodes;
  std::vector<std::vector<Link>> links;
  std::map<std::string, int> names;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t hash = line.find('#');
    // A comment may start anywhere in a line, so a name cannot contain '#'.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    if (w[0] == "node") {
      long v[4];
      if (w.size() != 6) return fail("node NAME X Y Z RADIUS");
      for (int i = 0; i < 3; ++i) {
        if (!Number(w[static_cast<size_t>(2 + i)], -kLargestCoordinate, kLargestCoordinate, &v[i])) {
          return fail("coordinate outside -524272..524272: " + w[static_cast<size_t>(2 + i)]);
        }
      }
      if (!Number(w[5], 0, kLargestRadius, &v[3])) return fail("radius outside 0..4095: " + w[5]);
      if (names.count(w[1])) return fail("node " + w[1] + " named twice");
      NavNode n;
      // The division drops the fraction toward zero: 100 becomes 6 and -100 becomes -6. The
      // coordinate limit makes the largest result 32767, which just fits.
      n.x = static_cast<int16_t>(v[0] / 16);
      n.y = static_cast<int16_t>(v[1] / 16);
      n.z = static_cast<int16_t>(v[2] / 16);
      n.radiusWord = static_cast<uint16_t>(v[3]);
      names[w[1]] = static_cast<int>(nodes.size());
      nodes.push_back(n);
      // Keeps links in step with nodes, so one index serves both.
      links.emplace_back();
    } else if (w[0] == "walk" || w[0] == "jump") {
      if (w.size() != 3 && !(w.size() == 4 && w[3] == "oneway")) return fail(w[0] + " FROM TO [oneway]");
      const auto a = names.find(w[1]), b = names.find(w[2]);
      if (a == names.end()) return fail("no node " + w[1]);
      if (b == names.end()) return fail("no node " + w[2]);
      if (a->second == b->second) return fail("a link from " + w[1] + " to itself");
      const bool jump = w[0] == "jump";
      links[static_cast<size_t>(a->second)].push_back({b->second, jump});
      // Without "oneway" the link is stored at both ends and counts toward the link limit of each
      // node.
      if (w.size() == 3) links[static_cast<size_t>(b->second)].push_back({a->second, jump});
    } else {
      return fail("unknown word " + w[0]);
    }
  }
  std::vector<int32_t> table;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const std::vector<Link>& out = links[i];
    if (out.size() > static_cast<size_t>(kNavMaxNodeLinks)) {
      *error = "a node has " + std::to_string(out.size()) + " links; at most 16";
      return false;
    }
    NavNode& n = nodes[i];
    // Nodes with 2, 0 and 3 links start at 0, 2 and 2.
    n.firstLink = static_cast<int32_t>(table.size());
    n.linkCount = static_cast<uint8_t>(out.size());
    for (size_t k = 0; k < out.size(); ++k) {
      table.push_back(out[k].to);
      // Bit k stands for the node's own k-th link, not for a place in the table: a walk followed
      // by two jumps sets bits 1 and 2.
      if (out[k].jump) n.jumpMask = static_cast<uint16_t>(n.jumpMask | (1u << k));
    }
  }
  if (table.size() > static_cast<size_t>(kNavMaxLinks)) {
    *error = "more than 200000 links";
    return false;
  }
  *bytes = NavGraph::Serialize(nodes, table);
  return true;
}

}  // namespace navgen
