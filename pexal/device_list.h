// The display devices the front end can run the mission program on: every ReradoDraw driver
// with its display modes (modes only for drivers with 3D hardware) and, last, one Glide entry
// when a Glide run-time is installed. Built once at start-up; the video options read it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rerado/ddraw.h"

struct DisplayMode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  std::string name;  // "%dx%d %dbit color", e.g. "640x480 16bit color"
};

struct DeviceRecord {
  bool hasGuid = false;  // false for the primary display driver and the Glide entry
  GUID guid;
  DDCAPS hardwareCaps;
  DDCAPS emulationCaps;
  std::vector<DisplayMode> modes;
  std::string name;  // the driver's description, or "Glide 3.0" / "Glide 2.0"
  IReradoDraw* reradoDraw = nullptr;  // only while the device is examined
  IRerado3D2* rerado3D = nullptr;     // likewise
  bool is3D = false;
};

// The process-wide list, in ReradoDraw's order, then at most one Glide entry.
extern std::vector<DeviceRecord> DeviceList;

// Builds DeviceList. On a ReradoX failure puts DDErrorText of the code into errorText (256
// characters), releases the interfaces and returns false; records made so far stay.
bool Enumerate3DDevices(char* errorText);
// Releases every record's Rerado3D and then ReradoDraw interface.
void ReleaseDeviceInterfaces();
// The first record with exactly this name, or null.
DeviceRecord* FindDevice(const char* name);
// The index of the first record with this name; 0 (the first record) when none has it.
int32_t DeviceIndexOf(const char* name);
