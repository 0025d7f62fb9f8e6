// Stands in for the programs the launcher starts: the front end ("pexal.fun"), the hub
// launcher ("launcher.exe") and the multiplayer client ("vrab.fun"); and for the mission
// program the front end starts ("quarn2.fun", role "game"). It keeps only their file
// contract and is steered by the test through "<role>.plan" in the directory named by
// QUARN_STANDIN_DIR: each run takes the first line of its plan, a list of words:
//   mp              write "mp.go" (front end)
//   web             move "web.next" to "web.dat"
//   exit=N          end with exit code N
//   stay            live until "release" exists (at most ten seconds) before ending
//   hubproc=live    (hub) start a client process that lives until "release" exists, write its id
//   hubproc=livecrlf  the same, the id's line ended by CR LF as a text-mode writer ends it
//   hubproc=TEXT    (hub) write TEXT to "hubproc.dat" ("\n" stands for a newline)
//   result=NAME     (game) take the mission start file named by the script argument (its
//                   extension cut, ".cfg" added): copy it to "start.seen" and delete it, then
//                   copy NAME of the plan's directory to "GamesOut.cfg" in the working directory,
//                   as the mission program leaves its result
// The hub copies the launch.dat it was given to "launch.seen".
// Every run appends "<role> <arguments joined by |> @<working directory>" to "runs.log"; the
// client of hubproc=live appends "client done" when it ends.
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string g_dir;

std::string Read(const std::string& name) {
  std::ifstream in(g_dir + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& name, const std::string& text, bool append = false) {
  std::ofstream out(g_dir + "/" + name, append ? std::ios::binary | std::ios::app : std::ios::binary);
  out << text;
}

// Takes the first line of the role's plan.
std::string NextPlan(const std::string& role) {
  std::string plan = Read(role + ".plan");
  size_t nl = plan.find('\n');
  std::string line = plan.substr(0, nl);
  Write(role + ".plan", nl == std::string::npos ? "" : plan.substr(nl + 1));
  return line;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const char* dir = std::getenv("QUARN_STANDIN_DIR");
  if (!dir) return 100;
  g_dir = dir;
  // argv[0] is the program name as the launcher spelled it, with DOS separators
  std::string name = argv[0];
  name = name.substr(name.find_last_of("/\\") + 1);
  std::string role = name == "pexal.fun"      ? "pexal"
                     : name == "launcher.exe" ? "hub"
                     : name == "vrab.fun"     ? "client"
                     : name == "quarn2.fun"   ? "game"
                                              : "";
  if (role.empty()) return 101;

  std::string log = role + " ";
  for (int i = 1; i < argc; ++i) log += (i > 1 ? "|" : "") + std::string(argv[i]);
  log += " @" + std::filesystem::current_path().string() + "\n";
  Write("runs.log", log, true);

  // The hub reads launch.dat by the path it is given (a DOS-style name), as the real one would.
  if (role == "hub" && argc > 1) {
    std::string path = argv[1];
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream copy;
    copy << in.rdbuf();
    Write("launch.seen", copy.str());
  }

  int code = 0;
  std::istringstream words(NextPlan(role));
  std::string word;
  while (words >> word) {
    if (word == "mp") {
      Write("mp.go", "yes\n");
    } else if (word == "web") {
      std::filesystem::rename(g_dir + "/web.next", g_dir + "/web.dat");
    } else if (word == "stay") {
      for (int i = 0; i < 10000 && !std::filesystem::exists(g_dir + "/release"); ++i) {
        timespec ts{0, 1000000L};
        ::nanosleep(&ts, nullptr);
      }
    } else if (word.rfind("exit=", 0) == 0) {
      code = std::atoi(word.c_str() + 5);
    } else if (word == "hubproc=live" || word == "hubproc=livecrlf") {
      std::filesystem::remove(g_dir + "/release");
      pid_t pid = ::fork();
      if (pid == 0) {
        // Not the launcher's child: the launcher must find it by its id and wait for it. It
        // lives until the test releases it (from the launcher's wait) or ten seconds pass.
        for (int i = 0; i < 10000 && !std::filesystem::exists(g_dir + "/release"); ++i) {
          timespec ts{0, 1000000L};
          ::nanosleep(&ts, nullptr);
        }
        Write("runs.log", "client done\n", true);
        ::_exit(0);
      }
      Write("hubproc.dat", std::to_string(pid) + (word == "hubproc=livecrlf" ? "\r\n" : "\n"));
    } else if (role == "game" && word.rfind("result=", 0) == 0) {
      if (argc > 2) {
        std::string start = argv[2];
        const size_t dot = start.find_last_of('.');
        if (dot != std::string::npos) start.erase(dot);
        start += ".cfg";
        std::ifstream in(start, std::ios::binary);
        std::stringstream copy;
        copy << in.rdbuf();
        Write("start.seen", copy.str());
        in.close();
        std::filesystem::remove(start);
      }
      std::ofstream out("GamesOut.cfg", std::ios::binary);
      out << Read(word.substr(7));
    } else if (word.rfind("hubproc=", 0) == 0) {
      Write("hubproc.dat", Unescape(word.substr(8)));
    }
  }
  return code;
}
