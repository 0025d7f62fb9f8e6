// Small helpers shared by the test executables.
#pragma once
#include <unistd.h>

#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A fresh directory under the test's working directory, removed again at the end.
// With enter = true the process works inside it until the end of the scope.
class TempDir {
 public:
  explicit TempDir(bool enter = false) {
    std::string templ = (std::filesystem::current_path() / "tmp.XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) std::abort();
    path_ = buf.data();
    if (enter) {
      old_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~TempDir() {
    std::error_code ec;
    if (!old_.empty()) std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the file holds the text (after the offset) within the time; polls.
inline bool WaitForText(const std::string& path, const std::string& text, double seconds, size_t from = 0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    const std::string content = ReadFile(path);
    if (content.size() > from && content.find(text, from) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

// Whether a file of the game directory is one that playing there leaves behind (settings,
// results, saves, the multiplayer marker, a program's error log): not part of the build.
inline bool LeftByPlaying(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  for (const char* left : {"VK.CFG", "game.cfg", "GamesOut.cfg", "mp.go", "skirmish.cfg", "stderr.txt"})
    if (strcasecmp(name.c_str(), left) == 0) return true;
  const std::string extension = file.extension().string();
  return strcasecmp(extension.c_str(), ".sav") == 0 || strcasecmp(extension.c_str(), ".inv") == 0;
}

// Copies the files of the built game directory `from` into `to`, all but `except` and what
// playing in the built directory (as the README's play command does) left there, so that a
// game played there changes no test.
inline void CopyGameFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                          const std::string& except = "") {
  for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(from)) {
    if (!e.is_regular_file() || LeftByPlaying(e.path()) || e.path().filename() == except) continue;
    std::filesystem::copy_file(e.path(), to / e.path().filename(), std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace testsupport
