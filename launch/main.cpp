// launch: chooses between single-player and multiplayer play and starts the right program.
#include <string>

#include "launch/launcher.h"

int main(int argc, char** argv) {
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  launch::Launcher launcher;
  return launcher.Main(command_line);
}
