// The process entry: the arguments are joined into one command line, as the system passes it.
#include <string>

#include "rerado/win_main.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(nullptr, nullptr, commandLine.c_str(), SW_SHOWNORMAL);
}
