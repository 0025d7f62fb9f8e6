#include "GFX/drivers/accel/vbeaf.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "GFX/drivers/accel/accel_callout.h"
#include "GFX/winrerado.h"
#include "platform/pcvideo/accel_sim.h"
#include "platform/win32/path.h"

VBEAF_driverImage* ACCEL_driver = nullptr;
int32_t VBEAF_lastStatus = 0;
uint8_t VBEAF_bankStub[pcvideo::accel_layout::kBankStubSize];
std::string VBEAF_driveRoot = "/";

namespace {

using namespace pcvideo::accel_layout;

// A driver file is small; a larger one is not read (it would only exhaust memory).
constexpr long kMaxImageSize = 64L << 20;

// Mappings and selectors made by earlier loads.
struct Caches {
  uint8_t* ioMem[4] = {};
  uint8_t* banked = nullptr;
  uint8_t* linear = nullptr;
  uint32_t selectors[5] = {};
};
Caches g_caches;

int32_t Fail(int32_t status) {
  VBEAF_lastStatus = status;
  return status;
}

uint32_t Get32(const VBEAF_driverImage* image, uint32_t at) {
  const uint8_t* p = image->image.data() + at;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A DOS name on the drive ("c:\...") names a file below the drive's host directory; every name
// then goes through the path helper.
FILE* OpenDosName(const std::string& name) {
  std::string host = name;
  if (host.size() >= 2 && host[1] == ':') {
    host = host.substr(2);
    while (!host.empty() && (host[0] == '\\' || host[0] == '/')) host.erase(0, 1);
    host = VBEAF_driveRoot + (VBEAF_driveRoot.empty() || VBEAF_driveRoot.back() == '/' ? "" : "/") + host;
  }
  FILE* file = platform::HostFopen(host.c_str(), "rb");
  // Only a regular file can be a driver (a directory of that name opens too).
  struct stat st;
  if (file && (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

FILE* OpenInDirectory(std::string dir) {
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return OpenDosName(dir + "VBEAF.DRV");
}

// The routine that the record at file offset `at` names for the slot at header offset `slot`.
pcvideo::AccelRoutine Resolve(const VBEAF_driverImage* image, uint32_t slot, uint32_t at) {
  if (at < kHeaderSize || uint64_t(at) + kEntryRecordSize > image->fileSize) return nullptr;
  const uint8_t* record = image->image.data() + at;
  if (std::memcmp(record, kEntryRecordTag, 4) != 0) return nullptr;
  const char* name = reinterpret_cast<const char*>(record + 4);
  if (!std::memchr(name, 0, kEntryRecordNameSize)) return nullptr;
  return pcvideo::FindAccelRoutine(name, slot);
}

// Resolves the entry whose file word stands at `slot` into `entry`; false when a present word
// does not lead to a routine of the accelerator.
template <class Entry>
bool ResolveEntry(VBEAF_driverImage* image, uint32_t slot, Entry& entry) {
  entry = nullptr;
  const uint32_t at = Get32(image, slot);
  if (at == 0) return true;
  const pcvideo::AccelRoutine routine = Resolve(image, slot, at);
  entry = reinterpret_cast<Entry>(routine);
  return routine != nullptr;
}

// Reads the header field by field and resolves every address in it; false when the file cannot
// be used safely (something lies outside it, or an entry names no routine).
bool ReadHeader(VBEAF_driverImage* d) {
  d->version = Get32(d, kVersion);
  d->attributes = Get32(d, kAttributes);
  d->bankSize = Get32(d, kBankSize);
  d->bankedBasePtr = Get32(d, kBankedBasePtr);
  d->linearSize = Get32(d, kLinearSize);
  d->linearBasePtr = Get32(d, kLinearBasePtr);
  for (uint32_t i = 0; i < 4; ++i) {
    d->ioMemoryBase[i] = Get32(d, kIoMemoryBase + 4 * i);
    d->ioMemoryLen[i] = Get32(d, kIoMemoryLen + 4 * i);
  }
  for (uint32_t i = 0; i < 5; ++i) d->selectors[i] = Get32(d, kSelectors + 4 * i);
  d->bufferEndX = Get32(d, kBufferEndX);
  d->activeBufferOffset = Get32(d, kActiveBufferOffset);
  d->offscreenOffset = Get32(d, kOffscreenOffset);
  d->offscreenStartY = Get32(d, kOffscreenStartY);
  d->offscreenEndY = Get32(d, kOffscreenEndY);
  d->initDriverOffset = Get32(d, kInitDriverOffset);
  d->initHardwareOffset = Get32(d, kInitHardwareOffset);
  d->oemExtEntry = Get32(d, kOemExtEntry);
  d->supplementalEntry = Get32(d, kSupplementalEntry);

  // The mode list: 16-bit numbers up to 0xFFFF, all inside the file. None: an empty list.
  d->modeList.clear();
  if (const uint32_t at = Get32(d, kAvailableModes)) {
    for (uint64_t p = at;; p += 2) {
      if (p < kHeaderSize || p + 2 > d->fileSize) return false;
      const uint16_t mode = uint16_t(d->image[p] | d->image[p + 1] << 8);
      d->modeList.push_back(mode);
      if (mode == 0xFFFF) break;
    }
  } else {
    d->modeList.push_back(0xFFFF);
  }
  d->availableModes = d->modeList.data();

  // The bank-switch routine must fit the stub, ending byte included, and lie inside the file.
  d->bankSwitchCodeLen = Get32(d, kBankSwitchCodeLen);
  d->bankSwitchCode = nullptr;
  if (const uint32_t at = Get32(d, kBankSwitchCode)) {
    if (d->bankSwitchCodeLen == 0 || d->bankSwitchCodeLen > kMaxBankSwitchCodeLen) return false;
    if (at < kHeaderSize || uint64_t(at) + d->bankSwitchCodeLen > d->fileSize) return false;
    d->bankSwitchCode = d->image.data() + at;
  }

  // Entries. The driver start is always needed, the hardware start from version 2.0 on.
  bool ok = ResolveEntry(d, kInitDriverOffset, d->initDriver) && d->initDriver;
  ok = ok && ResolveEntry(d, kInitHardwareOffset, d->initHardware);
  ok = ok && (d->version < VBEAF_version20 || d->initHardware);
  ok = ok && ResolveEntry(d, kOemExtEntry, d->oemExt) && ResolveEntry(d, kSupplementalEntry, d->supplemental);
  for (uint32_t slot = kFirstRegisterEntry; ok && slot <= kLastRegisterEntry; slot += 4)
    ok = ResolveEntry(d, slot, d->RegisterEntry(slot));
#define VBEAF_RESOLVE(offset, name, params) ok = ok && ResolveEntry(d, offset, d->name);
  PCVIDEO_ACCEL_ENTRIES(VBEAF_RESOLVE)
#undef VBEAF_RESOLVE
  return ok;
}

// Maps base .. base + limit once; the cache keeps it for later loads.
bool Map(uint8_t*& cache, uint32_t base, uint64_t limit) {
  if (cache || base == 0) return true;
  if (limit > 0xFFFFFFFFu) return false;
  cache = static_cast<uint8_t*>(PM_mapPhysicalAddr(base, uint32_t(limit)));
  return cache != nullptr;
}

// Runs a register-block call through one of the two register-block entries.
void CallBlockEntry(VBEAF_driverImage* image, VBEAF_regs* regs, pcvideo::AccelRegisterBlockEntry entry) {
  if (!image || !regs || image->version < VBEAF_version20 || !entry) return;
  ACCEL_callRegisterBlock(image, regs, entry);
}

// Fills a register block, calls the supplemental entry and says whether EAX came back 0x004F.
bool Supplemental(VBEAF_driverImage* image, VBEAF_regs& r) {
  VBEAF_callSupplemental(image, &r);
  return r.eax == 0x004F;
}

VBEAF_regs Request(uint32_t eax, uint32_t ebx) {
  VBEAF_regs r;
  r.eax = eax;
  r.ebx = ebx;
  return r;
}

}  // namespace

VBEAF_driverImage* VBEAF_loadDriver(const char* path) {
  VBEAF_lastStatus = VBEAF_statusLoaded;
  FILE* file = OpenDosName("c:\\VBEAF.DRV");
  if (!file) {
    if (const char* dir = std::getenv("VBEAF_PATH")) file = OpenInDirectory(dir);
  }
  if (!file && path) file = OpenInDirectory(path);
  if (!file) {
    Fail(VBEAF_statusNotFound);
    return nullptr;
  }

  long size = -1;
  const long start = std::ftell(file);
  if (start >= 0 && std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size < 0 || std::fseek(file, start, SEEK_SET) != 0) {
    std::fclose(file);
    Fail(VBEAF_statusCorrupt);
    return nullptr;
  }
  VBEAF_driverImage* image = nullptr;
  if (size <= kMaxImageSize) {
    image = new (std::nothrow) VBEAF_driverImage;
    try {
      if (image) image->image.resize(size_t(size) + 16);
    } catch (const std::bad_alloc&) {
      delete image;
      image = nullptr;
    }
  }
  if (!image) {
    std::fclose(file);
    Fail(VBEAF_statusNoMemory);
    return nullptr;
  }
  image->fileSize = size_t(size);
  const bool complete = std::fread(image->image.data(), 1, size_t(size), file) == size_t(size);
  std::fclose(file);
  if (!complete) {
    delete image;
    Fail(VBEAF_statusCorrupt);
    return nullptr;
  }

  if (VBEAF_prepareDriver(image) != 0) {
    delete image;
    return nullptr;
  }
  if (ACCEL_callInitDriver(image) != 0) {
    delete image;
    Fail(VBEAF_statusStartFailed);
    return nullptr;
  }
  return image;
}

int32_t VBEAF_prepareDriver(VBEAF_driverImage* image) {
  if (!image || image->fileSize < kHeaderSize || image->image.size() < image->fileSize) return Fail(VBEAF_statusCorrupt);
  // The signature up to and including its NUL.
  static const char kSignatureText[] = "VBEAF.DRV";
  if (std::memcmp(image->image.data() + kSignature, kSignatureText, sizeof kSignatureText) != 0)
    return Fail(VBEAF_statusCorrupt);
  std::memcpy(image->signature, image->image.data() + kSignature, kSignatureSize);
  if (!ReadHeader(image)) return Fail(VBEAF_statusCorrupt);

  if (image->version >= VBEAF_version20 && ACCEL_callInitHardware(image) != 0) return Fail(VBEAF_statusStartFailed);

  if (!g_caches.ioMem[0]) {
    for (int i = 0; i < 4; ++i)
      if (!Map(g_caches.ioMem[i], image->ioMemoryBase[i], uint32_t(image->ioMemoryLen[i] - 1)))
        return Fail(VBEAF_statusNoMapping);
  }
  for (int i = 0; i < 4; ++i) image->ioMemMaps[i] = g_caches.ioMem[i];
  if (!Map(g_caches.banked, image->bankedBasePtr, 0xFFFF)) return Fail(VBEAF_statusNoMapping);
  image->bankedMem = g_caches.banked;
  // A linear buffer of 0 KB or of 4 GB and more cannot be mapped.
  if (!Map(g_caches.linear, image->linearBasePtr, uint64_t(image->linearSize) * 1024 - 1))
    return Fail(VBEAF_statusNoMapping);
  image->linearMem = g_caches.linear;

  if (image->version < VBEAF_version20) {
    static const uint32_t kBase[5] = {0x00000, 0x00400, 0xA0000, 0xB0000, 0xC0000};
    if (g_caches.selectors[0] == 0)
      for (int i = 0; i < 5; ++i) g_caches.selectors[i] = PM_createSelector(kBase[i], i == 0 ? 0xFFFFF : 0xFFFF);
    std::memcpy(image->selectors, g_caches.selectors, sizeof image->selectors);
  }
  image->int86Callback = &ACCEL_int86Thunk;
  image->callRealModeCallback = &ACCEL_callRealModeThunk;
  return 0;
}

int32_t VBEAF_getLoadStatus() { return VBEAF_lastStatus; }

void VBEAF_unloadDriver(VBEAF_driverImage* image) { delete image; }

void VBEAF_resetForTests() {
  g_caches = Caches{};
  VBEAF_lastStatus = 0;
}

bool VBEAF_getBankSwitchCode(VBEAF_driverImage* image, int32_t* length, uint8_t** code) {
  if (!image || !image->bankSwitchCode) return false;
  const uint32_t n = image->bankSwitchCodeLen;
  if (n == 0 || n > kMaxBankSwitchCodeLen) return false;
  // push ebx, push ecx, mov edx, eax; the routine without its return; pop ecx, pop ebx.
  static const uint8_t kHead[] = {0x53, 0x51, 0x8B, 0xD0}, kTail[] = {0x59, 0x5B};
  std::memcpy(VBEAF_bankStub, kHead, sizeof kHead);
  std::memcpy(VBEAF_bankStub + sizeof kHead, image->bankSwitchCode, n - 1);
  std::memcpy(VBEAF_bankStub + sizeof kHead + n - 1, kTail, sizeof kTail);
  if (length) *length = int32_t(n + 5);
  if (code) *code = VBEAF_bankStub;
  return true;
}

void VBEAF_callOemExt(VBEAF_driverImage* image, VBEAF_regs* regs) {
  CallBlockEntry(image, regs, image ? image->oemExt : nullptr);
}

void VBEAF_callSupplemental(VBEAF_driverImage* image, VBEAF_regs* regs) {
  CallBlockEntry(image, regs, image ? image->supplemental : nullptr);
}

uint8_t VBEAF_dpmsGetCapabilities(VBEAF_driverImage* image, uint8_t* bh) {
  VBEAF_regs r = Request(0x4F10, 0);
  if (!Supplemental(image, r)) return 0;
  if (bh) *bh = uint8_t(r.ebx >> 8);
  return uint8_t(r.ebx);
}

void VBEAF_dpmsSetState(VBEAF_driverImage* image, uint16_t state) {
  VBEAF_regs r = Request(0x4F10, uint32_t(state) * 256 + 1);
  VBEAF_callSupplemental(image, &r);
}

uint8_t VBEAF_dpmsGetState(VBEAF_driverImage* image) {
  VBEAF_regs r = Request(0x4F10, 2);
  VBEAF_callSupplemental(image, &r);
  return uint8_t(r.ebx >> 8);
}

uint16_t VBEAF_ddcCapabilities(VBEAF_driverImage* image, uint8_t* bh, uint8_t* bl) {
  VBEAF_regs r = Request(0x4F15, 0);
  if (!Supplemental(image, r)) return 0;
  if (bl) *bl = uint8_t(r.ebx);
  if (bh) *bh = uint8_t(r.ebx >> 8);
  return uint16_t(r.ecx);
}

bool VBEAF_ddcReadBlock(VBEAF_driverImage* image, uint16_t block, void* buffer, uint32_t unit) {
  VBEAF_regs r = Request(0x4F15, 1);
  r.edx = block;
  r.ediAddress = buffer;
  r.ecx = unit;
  return Supplemental(image, r);
}

namespace {

uint16_t DdcQuery(VBEAF_driverImage* image, uint32_t sub, uint32_t unit) {
  VBEAF_regs r = Request(0x4F15, sub);
  r.ecx = unit;
  r.edx = 0xFFFF;
  return Supplemental(image, r) ? uint16_t(r.edx) : 0;
}

bool DdcTransfer(VBEAF_driverImage* image, uint32_t sub, uint16_t value, void* buffer, uint32_t unit) {
  VBEAF_regs r = Request(0x4F15, sub);
  r.edx = value;
  r.ediAddress = buffer;
  r.ecx = unit;
  return Supplemental(image, r);
}

VBEAF_regs DdcCall(VBEAF_driverImage* image, uint32_t sub, uint32_t unit, uint32_t value, bool withValue) {
  VBEAF_regs r = Request(0x4F15, sub);
  r.ecx = unit;
  if (withValue) r.edx = value;
  VBEAF_callSupplemental(image, &r);
  return r;
}

}  // namespace

uint16_t VBEAF_ddcQuery3(VBEAF_driverImage* image, uint32_t unit) { return DdcQuery(image, 3, unit); }
bool VBEAF_ddcTransfer3(VBEAF_driverImage* image, uint16_t value, void* buffer, uint32_t unit) {
  return DdcTransfer(image, 3, value, buffer, unit);
}
uint16_t VBEAF_ddcQuery4(VBEAF_driverImage* image, uint32_t unit) { return DdcQuery(image, 4, unit); }
bool VBEAF_ddcTransfer4(VBEAF_driverImage* image, uint16_t value, void* buffer, uint32_t unit) {
  return DdcTransfer(image, 4, value, buffer, unit);
}

uint16_t VBEAF_ddcSub10(VBEAF_driverImage* image, uint8_t* bl, uint16_t* dx) {
  VBEAF_regs r = Request(0x4F15, 0x10);
  if (!Supplemental(image, r)) return 0;
  if (bl) *bl = uint8_t(r.ebx);
  if (dx) *dx = uint16_t(r.edx);
  return uint16_t(r.ecx);
}

void VBEAF_ddcSub11(VBEAF_driverImage* image, uint32_t unit) { DdcCall(image, 0x11, unit, 0, false); }
void VBEAF_ddcSub12(VBEAF_driverImage* image, uint32_t unit) { DdcCall(image, 0x12, unit, 0, false); }
void VBEAF_ddcSub13(VBEAF_driverImage* image, uint32_t unit, uint32_t value) { DdcCall(image, 0x13, unit, value, true); }
void VBEAF_ddcSub14(VBEAF_driverImage* image, uint32_t unit, uint32_t value) { DdcCall(image, 0x14, unit, value, true); }
int VBEAF_ddcSub15(VBEAF_driverImage* image, uint32_t unit) { return int(DdcCall(image, 0x15, unit, 0, false).edx & 1); }
int VBEAF_ddcSub16(VBEAF_driverImage* image, uint32_t unit) { return int(DdcCall(image, 0x16, unit, 0, false).edx & 1); }

namespace {

// The block's low 16 bits of the six general registers and its two data segments in WinRerado's
// records, and the results back, zero-extended.
void ToRecords(const VBEAF_regs& r, PM_regs& in, PM_sregs& s) {
  in.ax = r.eax & 0xFFFF;
  in.bx = r.ebx & 0xFFFF;
  in.cx = r.ecx & 0xFFFF;
  in.dx = r.edx & 0xFFFF;
  in.si = r.esi & 0xFFFF;
  in.di = r.edi & 0xFFFF;
  s.es = r.es;
  s.ds = r.ds;
}

void FromRecords(const PM_regs& out, const PM_sregs& s, VBEAF_regs& r) {
  r.eax = out.ax & 0xFFFF;
  r.ebx = out.bx & 0xFFFF;
  r.ecx = out.cx & 0xFFFF;
  r.edx = out.dx & 0xFFFF;
  r.esi = out.si & 0xFFFF;
  r.edi = out.di & 0xFFFF;
  r.es = s.es;
  r.ds = s.ds;
}

}  // namespace

void VBEAF_int86Callback(uint32_t interrupt, VBEAF_regs* regs) {
  if (!regs) return;
  PM_regs in, out;
  PM_sregs s;
  ToRecords(*regs, in, s);
  PM_int86x(int(interrupt & 0xFF), &in, &out, &s);
  FromRecords(out, s, *regs);
}

// The segment and offset are unsigned 16-bit values (segment 0xC000 is the video BIOS's).
void VBEAF_callRealModeCallback(VBEAF_regs* regs) {
  if (!regs) return;
  PM_regs in;
  PM_sregs s;
  ToRecords(*regs, in, s);
  PM_callRealMode(regs->cs, regs->ip, &in, &s);
  FromRecords(in, s, *regs);
}
