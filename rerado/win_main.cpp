/*
 * Installs the fatal-stop handlers, runs the start-up and hands over to the Glide or the Direct3D
 * path. The handlers come first because StartupArchivesAndConfig can already end in a fatal stop.
 * Glide's result is passed on as the exit code; the other path returns 0.
 */
#include "rerado/win_main.h"

#include "inc/startup/fatal_stop.h"
#include "platform/win32/message_box.h"

#include "rerado/command_line.h"
#include "rerado/d3d_app.h"
#include "rerado/d3d_main.h"
#include "rerado/glide_main.h"
#include "rerado/startup.h"

// Mode 1, WinMain's default, gives 640 x 400; a number outside 0..3 gives 640 x 480.
void ModeSize(int mode, int* width, int* height) {
  static const int kSizes[][2] = {{512, 384}, {640, 400}, {640, 480}, {800, 600}};
  const bool known = mode >= 0 && mode < 4;
  *width = known ? kSizes[mode][0] : 640;
  *height = known ? kSizes[mode][1] : 480;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand) {
  SetFatalShutdownSteps(ShutdownAfterFatalStop);
  SetFatalMessageShower([](const char* text) { MessageBoxA(nullptr, text, "Halvenmarch 2 message", MB_OK); });
  StartupArchivesAndConfig(commandLine);
  int useGlide = 0;
  GetCommandLineOption(kOptionGlide, &useGlide);
  int mode = 1;
  int device = 1;
  GetCommandLineOption(kOptionMode, &mode);
  GetCommandLineOption(kOptionDevice, &device);
  int width = 0;
  int height = 0;
  ModeSize(mode, &width, &height);

  // The size must be set before GlideMain, which creates its window from it.
  if (useGlide) {
    SetGlideResolution(device, width, height);
    return GlideMain(instance, previous, commandLine, showCommand);
  }
  D3DAppPreset(device, width, height);
  D3DMain(instance, previous, commandLine, showCommand);
  return 0;
}
