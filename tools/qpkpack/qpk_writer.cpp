/*
 * Builds a QPK2 library in two stages: the sizes and names of the members fix every offset, then
 * the head and the member bytes are written in one forward pass. WriteQpk gathers the sizes,
 * builds the head in memory with MakeShortName supplying the 8.3 names, and streams each source
 * through CopyFile. The output goes to a temporary file that is renamed at the end, so the stages
 * must agree on each size or the copy is refused.
 */
#include "tools/qpkpack/qpk_writer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace qpkpack {

namespace {

// The 4-byte tag, the member count and the reserved word.
constexpr uint64_t kHeaderBytes = 12;
// 4 + 13 + 4 + 4 + 2 + 2, matching the fields WriteQpk appends for each member.
constexpr uint64_t kRecordBytes = 29;
// Eight characters, a dot, three more and a closing NUL.
constexpr size_t kShortNameBytes = 13;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Gives the key for finding duplicates: "Map.dat" and "MAP.DAT" both become "map.dat". Only ASCII
// letters are folded.
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// Characters DOS allows in a short name besides letters and digits.
bool ShortNameChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Cleans one part of a short name; *lossy is set when anything was dropped or replaced.
std::string CleanPart(std::string_view part, bool* lossy) {
  std::string out;
  for (char c : part) {
    char u = Upper(c);
    if (ShortNameChar(u)) {
      out += u;
    } else if (u == ' ' || u == '.') {
      *lossy = true;
    } else {
      out += '_';
      *lossy = true;
    }
  }
  return out;
}

// Writes the low 32 bits, lowest byte first. WriteQpk's limit on the total keeps larger values
// from getting here.
void PutU32(std::string& out, uint64_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Appends the whole of path to out; false unless exactly expected bytes were copied.
bool CopyFile(const std::string& path, uint64_t expected, FILE* out) {
  File in(std::fopen(path.c_str(), "rb"));
  if (!in) return false;
  std::vector<char> buf(1 << 16);
  uint64_t copied = 0;
  for (;;) {
    // Zero means either the end of the file or an error; the ferror test after the loop tells them
    // apart.
    size_t n = std::fread(buf.data(), 1, buf.size(), in.get());
    if (n == 0) break;
    if (std::fwrite(buf.data(), 1, n, out) != n) return false;
    copied += n;
  }
  return !std::ferror(in.get()) && copied == expected;
}

}  // namespace

bool ParseMemberArg(std::string_view arg, PackEntry* entry) {
  size_t eq = arg.find('=');
  // A path that itself contains '=' therefore needs an explicit name: "a=b=c" is member "a" from
  // path "b=c".
  if (eq != std::string_view::npos) {
    entry->name = std::string(arg.substr(0, eq));
    entry->path = std::string(arg.substr(eq + 1));
  } else {
    entry->path = std::string(arg);
    size_t slash = arg.find_last_of('/');
    entry->name = std::string(slash == std::string_view::npos ? arg : arg.substr(slash + 1));
  }
  return !entry->name.empty() && !entry->path.empty();
}

std::string MakeShortName(std::string_view longName, const std::set<std::string>& taken) {
  size_t sep = longName.find_last_of("/\\");
  std::string_view file = sep == std::string_view::npos ? longName : longName.substr(sep + 1);
  bool lossy = false;
  // ".profile" becomes "profile" but counts as altered, so it ends up as "PROFIL~1".
  while (!file.empty() && file.front() == '.') {  // a leading dot has no place in an 8.3 name
    file.remove_prefix(1);
    lossy = true;
  }
  size_t dot = file.find_last_of('.');
  // The split is at the last dot, and earlier dots are dropped: "a.b.txt" gives base "AB" and,
  // being altered, "AB~1.TXT".
  std::string base = CleanPart(file.substr(0, dot), &lossy);
  std::string ext = dot == std::string_view::npos ? "" : CleanPart(file.substr(dot + 1), &lossy);
  if (base.empty()) {
    base = "_";
    lossy = true;
  }
  if (ext.size() > 3) {
    ext.resize(3);
    lossy = true;
  }
  const std::string dotExt = ext.empty() ? "" : "." + ext;
  if (!lossy && base.size() <= 8 && !taken.count(base + dotExt)) return base + dotExt;
  // The base shrinks as the tail grows, so the two together stay within eight characters.
  // "terrain_height.texture" gives "TERRAI~1.TEX", and a tenth clash gives "TERRA~10.TEX".
  for (int n = 1;; ++n) {
    std::string tail = "~" + std::to_string(n);
    std::string candidate = base.substr(0, 8 - tail.size()) + tail + dotExt;
    if (!taken.count(candidate)) return candidate;
  }
}

bool WriteQpk(const std::string& outPath, const std::vector<PackEntry>& entries, std::string* error) {
  // Records the message and returns false, so it serves both as an early return and, further down,
  // as a new value for ok.
  auto fail = [error](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  if (entries.empty()) return fail("a library needs at least one member");

  // Sizes and names first: every offset is known before anything is written.
  std::vector<uint64_t> sizes;
  std::set<std::string> names;
  uint64_t poolLen = 0;
  for (const PackEntry& e : entries) {
    if (e.name.empty()) return fail("empty member name for " + e.path);
    if (!names.insert(Folded(e.name)).second) return fail("duplicate member name " + e.name);
    // With an error code, the filesystem calls report failure here instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(e.path, ec)) return fail("not a readable file: " + e.path);
    sizes.push_back(std::filesystem::file_size(e.path, ec));
    if (ec) return fail("not a readable file: " + e.path);
    poolLen += e.name.size() + 1;
  }
  // Two members put the name pool at 12 + 2 * 29 = 70.
  const uint64_t poolStart = kHeaderBytes + kRecordBytes * entries.size();
  uint64_t total = poolStart + poolLen;
  for (uint64_t size : sizes) total += size;
  // Offsets and sizes are stored in 32 bits, and a bound on the total bounds each of them.
  if (total > 0xFFFFFFFFu) return fail("the library would exceed 4 GB");

  std::string head = "QPK2";
  PutU32(head, entries.size());
  PutU32(head, 0);
  std::set<std::string> shortNames;
  uint64_t nameOffset = poolStart;
  uint64_t dataOffset = poolStart + poolLen;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string shortName = MakeShortName(entries[i].name, shortNames);
    // Each name is taken before the next is made, so the "~N" numbers depend on member order.
    shortNames.insert(shortName);
    PutU32(head, nameOffset);
    // The short name has at most 12 characters, so the zero padding leaves at least one closing
    // NUL.
    shortName.resize(kShortNameBytes, '\0');
    head += shortName;
    PutU32(head, dataOffset);
    PutU32(head, sizes[i]);
    PutU16(head, 0);
    PutU16(head, 0);
    nameOffset += entries[i].name.size() + 1;
    dataOffset += sizes[i];
  }
  // The extra byte is the string's own terminator, which poolLen already counted.
  for (const PackEntry& e : entries) head.append(e.name.c_str(), e.name.size() + 1);

  const std::string temp = outPath + ".tmp";
  File out(std::fopen(temp.c_str(), "wb"));
  if (!out) return fail("cannot write " + temp);
  bool ok = std::fwrite(head.data(), 1, head.size(), out.get()) == head.size();
  // From here a failure clears ok rather than returning, so that the clean-up at the end removes
  // the temporary file.
  if (!ok) fail("cannot write " + temp);
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    // The offsets already written rely on sizes[i], so a source that has since changed length must
    // fail.
    ok = CopyFile(entries[i].path, sizes[i], out.get());
    if (!ok) fail("cannot copy " + entries[i].path + " (unreadable, changed while packing, or disk full)");
  }
  if (ok && std::fflush(out.get()) != 0) ok = fail("cannot write " + temp);
  // release() keeps the deleter from closing the file a second time. The close comes before the
  // rename because it can still report a write error.
  if (std::fclose(out.release()) != 0 && ok) ok = fail("cannot write " + temp);
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(temp, outPath, ec);
    if (ec) ok = fail("cannot rename " + temp + " to " + outPath);
  }
  if (!ok) std::filesystem::remove(temp, ec);
  return ok;
}

}  // namespace qpkpack
