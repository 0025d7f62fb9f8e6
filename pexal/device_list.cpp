/*
 * Surveys the display drivers in two passes over the global DeviceList. The driver callback first
 * appends a bare record for each driver; then each record is opened, examined and released in
 * turn, and a Glide entry may follow. A failure in either pass ends the survey through Fail. The
 * lookups at the end are linear searches by exact name.
 */
#include "pexal/device_list.h"

#include <cstdio>
#include <cstring>

#include "common/glide2.h"
#include "pexal/dd_error_text.h"
#include "platform/rerado/d3d.h"

std::vector<DeviceRecord> DeviceList;

namespace {

constexpr size_t kErrorTextSize = 256;

// ReradoDraw passes a null guid for the primary display driver. Returning TRUE keeps the
// enumeration going.
BOOL OnDriver(GUID* guid, const char* description, const char*, void*) {
  DeviceRecord record;
  if (guid) {
    record.hasGuid = true;
    record.guid = *guid;
  }
  record.name = description ? description : "";
  DeviceList.push_back(std::move(record));
  return TRUE;
}

// The context is the record Examine passed in, so the modes collect there in the order they are
// reported.
HRESULT OnMode(DDSURFACEDESC* desc, void* context) {
  auto* record = static_cast<DeviceRecord*>(context);
  DisplayMode mode;
  mode.width = static_cast<int32_t>(desc->dwWidth);
  mode.height = static_cast<int32_t>(desc->dwHeight);
  mode.bitsPerPixel = static_cast<int32_t>(desc->ddpfPixelFormat.dwRGBBitCount);
  char name[64];
  std::snprintf(name, sizeof name, "%dx%d %dbit color", mode.width, mode.height, mode.bitsPerPixel);
  mode.name = name;
  record->modes.push_back(std::move(mode));
  return DDENUMRET_OK;
}

// Records nothing; Examine only needs the result of the enumeration itself.
HRESULT OnDevice(GUID*, const char*, const char*, D3DDEVICEDESC*, D3DDEVICEDESC*, void*) { return DDENUMRET_OK; }

// The record's interfaces, capabilities and (for 3D hardware) modes; a ReradoX failure code.
HRESULT Examine(DeviceRecord& record) {
  HRESULT r = ReradoDrawCreate(record.hasGuid ? &record.guid : nullptr, &record.reradoDraw, nullptr);
  if (r != DD_OK) return r;
  record.hardwareCaps = DDCAPS();
  record.emulationCaps = DDCAPS();
  record.reradoDraw->GetCaps(&record.hardwareCaps, &record.emulationCaps);  // its result is not needed
  if (record.hardwareCaps.dwCaps & DDCAPS_3D) {
    record.is3D = true;
    // OnMode writes through this address during the call, so DeviceList must not grow meanwhile.
    r = record.reradoDraw->EnumDisplayModes(0, nullptr, &record, OnMode);
    if (r != DD_OK) return r;
    void* d3d = nullptr;
    r = record.reradoDraw->QueryInterface(IID_IRerado3D2, &d3d);
    if (r != DD_OK) return r;
    // Kept in the record at once, so that Fail can release it if the next step goes wrong.
    record.rerado3D = static_cast<IRerado3D2*>(d3d);
    r = record.rerado3D->EnumDevices(OnDevice, nullptr);
    if (r != DD_OK) return r;
  }
  return DD_OK;
}

// Takes a null errorText, and returns false so that callers can pass the result straight on.
bool Fail(HRESULT code, char* errorText) {
  if (errorText) std::snprintf(errorText, kErrorTextSize, "%s", DDErrorText(code));
  ReleaseDeviceInterfaces();
  return false;
}

}  // namespace

bool Enumerate3DDevices(char* errorText) {
  HRESULT r = ReradoDrawEnumerateA(OnDriver, nullptr);
  if (r != DD_OK) return Fail(r, errorText);
  // By index: the list does not grow while it is walked, but records are reached by position.
  for (size_t i = 0; i < DeviceList.size(); ++i) {
    r = Examine(DeviceList[i]);
    if (r != DD_OK) return Fail(r, errorText);
    // Released on each turn, so one device's interfaces are open at a time.
    ReleaseDeviceInterfaces();
  }
  // Glide 2 is asked about only when Glide 3 is absent.
  const char* glide = Glide3Available() ? "Glide 3.0" : Glide2Available() ? "Glide 2.0" : nullptr;
  if (glide) {
    DeviceRecord record;
    record.name = glide;
    record.is3D = true;
    // Borrows the first driver's modes, which are empty if that driver has no 3D hardware.
    if (!DeviceList.empty()) record.modes = DeviceList.front().modes;
    DeviceList.push_back(std::move(record));
  }
  return true;
}

void ReleaseDeviceInterfaces() {
  for (DeviceRecord& record : DeviceList) {
    // The 3D interface was obtained from the draw object, so it goes first. Clearing the pointers
    // makes a repeated call harmless.
    if (record.rerado3D) record.rerado3D->Release();
    record.rerado3D = nullptr;
    if (record.reradoDraw) record.reradoDraw->Release();
    record.reradoDraw = nullptr;
  }
}

// The result points into the vector, so adding a record can invalidate it.
DeviceRecord* FindDevice(const char* name) {
  if (!name) return nullptr;
  for (DeviceRecord& record : DeviceList)
    if (record.name == name) return &record;
  return nullptr;
}

// A null name or an empty list also gives 0, so 0 does not prove a match.
int32_t DeviceIndexOf(const char* name) {
  if (!name) return 0;
  for (size_t i = 0; i < DeviceList.size(); ++i)
    if (DeviceList[i].name == name) return static_cast<int32_t>(i);
  return 0;
}
