// fuzz-libs: pexal_lib
// The video card database reader: any bytes as vidcards.dat, through the archive library as
// the video options read it; the listing ends at the end card.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "pexal/video_card_list.h"
#include "qpkapilib/qpkapi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen("vidcards.dat", "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  QPKAPI::Init(4, 4);
  QPKAPI::LogCurrentDir();
  VideoCardList cards;
  cards.Load();
  size_t listed = 0;
  for (VideoCard card = cards.First(); card.name != "END"; card = cards.Next()) {
    if (card.name.size() > 255) __builtin_trap();
    if (++listed > cards.Cards().size()) __builtin_trap();
  }
  if (cards.FindCard("no such card").name != "END") {
    for (const VideoCard& c : cards.Cards())
      if (c.name == "no such card") return 0;
    __builtin_trap();
  }
  return 0;
}
