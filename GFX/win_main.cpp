/*
 * Rebuilds one command line from the process arguments and passes it to WinMain, which splits it
 * again for ProgramMain.
 */
#include "GFX/win_main.h"

#include "GFX/command_line.h"
#include "platform/win32/module_file_name.h"

int WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int) {
  static char modulePath[MAX_PATH];
  GetModuleFileNameA(instance, modulePath, sizeof modulePath);
  // Static, so the vector stays valid after WinMain returns.
  static char* vector[GFX_maxArgs];
  int count = 0;
  GFX_splitCommandLine(modulePath, commandLine, &count, vector, GFX_maxArgs);
  return ProgramMain(count, vector);
}

std::string GFX_joinCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc && argv[i]; ++i) {
    if (i > 1) line += ' ';
    const std::string word = argv[i];
    // The words a, b c and an empty one become a "b c" "".
    if (word.empty() || word.find_first_of(" \t") != std::string::npos)
      line += '"' + word + '"';
    else
      line += word;
  }
  return line;
}

int GFX_processEntry(int argc, char** argv) {
  const std::string line = GFX_joinCommandLine(argc, argv);
  return WinMain(nullptr, nullptr, line.c_str(), SW_SHOWNORMAL);
}
