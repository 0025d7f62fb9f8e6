// fuzz-libs: pexal_lib
// The events-file reader: any bytes as an events file, with a sound and a map it may name. An
// error in the file is fatal; here the fatal path returns to the fuzzer through an exception
// thrown by the application's fatal-error hook, which unwinds the half-read model.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "DazeVezuv/game_app.h"
#include "pexal/map_events.h"
#include "qpkapilib/qpkapi.h"

namespace {

struct FatalStop {};

class FuzzApp : public GameApp {
 public:
  FuzzApp() : GameApp("fuzz") {}
  void OnFatalError() override { throw FatalStop{}; }
};

void WriteFile(const char* name, const void* bytes, size_t size) {
  if (FILE* f = std::fopen(name, "wb")) {
    std::fwrite(bytes, 1, size, f);
    std::fclose(f);
  }
}

// Walks everything the model holds, as the briefing and the debriefing do.
void Walk(MapEvents& events) {
  for (int i = 0; i < events.GetNumPages(); ++i) (void)events.GetPageText(i);
  for (MapEvent* e = events.FirstEvent(); e; e = events.NextEvent()) {
    for (MapEventCommand* c = e->FirstCommand(); c; c = e->NextCommand()) {
      if (c->type == MapEventCommand::TRACK || (c->type == MapEventCommand::ADD && c->otherName && !c->leader)) {
        const MapPath* path = events.FindPath(c->GetOtherName());
        if (!path) __builtin_trap();  // checked when the file was read
        for (int p = 0; p <= path->GetNumPoints(); ++p) (void)path->GetPoint(p);
      }
    }
  }
  for (int i = 0; DebriefData* d = events.GetDebriefData(i); ++i)
    for (int p = 0; DebriefPage* page = d->GetPage(p); ++p) (void)page->GetText();
  events.DumpDebriefData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzApp* app = new FuzzApp;
  (void)app;
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    WriteFile("a.wav", "RIFF", 4);
    WriteFile("m.bmp", "BM", 2);
  }
  WriteFile("events.txt", data, size);
  QPKAPI::Init(4, 4);
  QPKAPI::LogCurrentDir();
  try {
    MapEvents events;
    events.Load("events.txt");
    Walk(events);
  } catch (const FatalStop&) {
  }
  return 0;
}
