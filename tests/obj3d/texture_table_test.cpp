// Texture databases: .TX3 files made by tx3pack from imagegen pictures, loaded, looked up,
// downloaded to the software Rerado3D device; the palette rule, the surface cache and the report.
#include "obj3d/texture_table.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "d3d_rig.h"
#include "game/messages/game_messages.h"
#include "inc/config/preferences.h"
#include "inc/startup/mission_state.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/material_table.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"
#include "tools/imagegen/image_writers.h"
#include "tools/imagegen/pictures.h"
#include "tools/qpkpack/qpk_writer.h"
#include "tools/tx3pack/tx3_writer.h"

namespace {

Tx3Entry Entry(const char* name, const char* pattern, int w, int h, int kind = 2) {
  Picture p;
  EXPECT_TRUE(MakePicture(pattern, 0, w, h, &p));
  Tx3Entry e;
  e.name = name;
  e.kind = kind;
  e.bytes = kind == 1 ? WriteGif(p, false) : kind == 3 ? WriteIff(p, true, true) : WritePcx(p);
  e.width = w;
  e.height = h;
  return e;
}

// The process's open file descriptors.
int OpenDescriptors() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++n;
    ::closedir(d);
  }
  return n;
}

// A scratch game directory holding the databases; the archive library finds them there.
class TextureTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs.HiresTextures = 0;
    MapType = 7;
    CloseTextureDatabases();
    ResetTextureDatabase();
  }
  void TearDown() override {
    CloseTextureDatabases();
    ResetTextureDatabase();
    QPKAPI::Init(4, 4);
  }
  void Write(const std::string& file, int version, const std::vector<Tx3Entry>& entries) {
    std::string error;
    const std::string bytes = BuildTx3(version, entries, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    testsupport::WriteFile(dir.file(file), bytes);
  }
  void WriteRaw(const std::string& file, const std::string& bytes) { testsupport::WriteFile(dir.file(file), bytes); }
  void LogFiles() {
    ASSERT_EQ(QPKAPI::Init(4, 4), 1);
    ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  }

  testsupport::TempDir dir{true};
};

TEST_F(TextureTableTest, LookupWithFrameRunsAndTheCache) {
  Write("GAMEA.TX3", 102,
        {Entry("grass", "checker", 16, 16), Entry("FIRE01", "fire", 32, 32), Entry("FIRE02", "fire", 32, 32),
         Entry("FIRE03", "fire", 32, 32), Entry("SMOKE", "noise", 8, 8)});
  LogFiles();
  ASSERT_TRUE(LoadTextureDatabase("game"));
  EXPECT_EQ(TextureCount(), 5);
  EXPECT_STREQ(TextureTable[0].name, "GRASS");  // stored upper-cased
  int frames = 0, w = 0, h = 0;
  EXPECT_EQ(TextureIdByName("fire01", &frames, &w, &h), 1);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(TextureIdByName("FIRE02", &frames), 2);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(TextureIdByName("smoke", &frames), 4);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(TextureIdByName("FI", &frames), 0);  // short keys count one frame, when found
  // A miss returns 0 and leaves the outputs alone; the cached miss reports entry 0's size.
  frames = w = h = -7;
  EXPECT_EQ(TextureIdByName("nothere", &frames, &w, &h), 0);
  EXPECT_EQ(w, -7);
  EXPECT_EQ(TextureIdByName("NOTHERE", &frames, &w, &h), 0);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  EXPECT_EQ(frames, 1);
  // Version 102: no detail texture, scale 1.
  float scale = 0;
  RelinkTextureIds();
  EXPECT_EQ(GetDetailTexture(1, &scale), 0);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(GetDetailTexture(99, &scale), 0);
}

TEST_F(TextureTableTest, Version103DetailTexturesAndTheHiresName) {
  Prefs.HiresTextures = 1;
  Tx3Entry wall = Entry("WALL", "gradient", 64, 64);
  wall.detailName = "grit";
  wall.detailScale = 4.5f;
  wall.colourKey = true;
  Write("CITY.TX3", 103, {wall, Entry("GRIT", "noise", 32, 32, 1)});
  Write("CITYA.TX3", 103, {Entry("LORES", "noise", 8, 8)});
  LogFiles();
  ASSERT_TRUE(LoadTextureDatabase("city"));
  EXPECT_EQ(TextureIdByName("LORES"), 0);
  ASSERT_EQ(TextureCount(), 2);
  RelinkTextureIds();
  float scale = 0;
  EXPECT_EQ(GetDetailTexture(0, &scale), 1);
  EXPECT_EQ(scale, 4.5f);
  EXPECT_EQ(TextureTable[0].colorKey, 1);
  EXPECT_STREQ(TextureTable[0].detailName, "GRIT");
  EXPECT_EQ(LastDatabaseFirstId(), 0);
}

TEST_F(TextureTableTest, RefusedDatabasesLeaveTheTableUnchanged) {
  Write("GOODA.TX3", 102, {Entry("ONE", "noise", 8, 8)});
  std::string error;
  std::string wrongVersion = BuildTx3(102, {Entry("TWO", "noise", 8, 8)}, &error);
  wrongVersion[0] = 101;
  WriteRaw("OLDA.TX3", wrongVersion);
  std::string countPastEnd = BuildTx3(102, {Entry("TWO", "noise", 8, 8)}, &error);
  countPastEnd[4] = 2;
  WriteRaw("COUNTA.TX3", countPastEnd);
  std::string offsetPastEnd = BuildTx3(103, {Entry("TWO", "noise", 8, 8)}, &error);
  offsetPastEnd[8 + 37 + 3] = 0x7F;
  WriteRaw("OFFSETA.TX3", offsetPastEnd);
  WriteRaw("SHORTA.TX3", std::string("\x66\x00", 2));
  std::vector<Tx3Entry> many(kTextureTableSize, Entry("X", "noise", 1, 1));
  Write("MANYA.TX3", 102, many);
  LogFiles();
  ASSERT_TRUE(LoadTextureDatabase("good"));
  for (const char* name : {"old", "count", "offset", "short", "many"}) {
    EXPECT_FALSE(LoadTextureDatabase(name)) << name;
    EXPECT_EQ(TextureCount(), 1) << name;
    EXPECT_EQ(LastDatabaseFirstId(), 0) << name;
  }
  // Ten open databases at most.
  for (int i = 1; i < kOpenTextureDatabases; ++i) EXPECT_TRUE(LoadTextureDatabase("good")) << i;
  EXPECT_FALSE(LoadTextureDatabase("good"));
  EXPECT_EQ(TextureCount(), kOpenTextureDatabases);
}

TEST_F(TextureTableTest, MissingDatabaseIsAFatalStop) {
  Write("GOODA.TX3", 102, {Entry("ONE", "noise", 8, 8)});
  LogFiles();
  EXPECT_DEATH(LoadTextureDatabase("gone"), "Failed to load texture data base GONEA.TX3");
}

TEST_F(TextureTableTest, BindDownloadsOnceWithTheImagesOwnSize) {
  d3drig::Rig rig(false);
  // The directory says 64 x 64, the picture is 16 x 8: the texture takes the picture's size.
  Tx3Entry odd = Entry("ODD", "fire", 16, 8, 3);
  odd.width = odd.height = 64;
  Tx3Entry broken = Entry("BROKEN", "fire", 16, 16);
  broken.bytes.resize(100);
  Tx3Entry jpeg = Entry("PHOTO", "fire", 16, 16, 4);
  Write("ANIMA.TX3", 103, {odd, broken, jpeg, Entry("PLAIN", "rings", 32, 32, 1)});
  LogFiles();
  ResetTextureDatabase();
  ASSERT_TRUE(LoadTextureDatabase("anim", 1, 0));
  const int handle = BindTextureD3D(0);
  ASSERT_GE(handle, 0);
  const D3DTextureSlot* slot = D3DTextureSlotAt(handle);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->width, 16);
  EXPECT_EQ(slot->height, 8);
  EXPECT_EQ(TextureTable[0].loaded, 1);
  EXPECT_EQ(BindTextureD3D(0), handle);  // no second download
  EXPECT_EQ(TextureTable[0].palette[0], 0);
  EXPECT_EQ(BindTextureD3D(1), -1);  // the cut picture draws untextured
  EXPECT_EQ(BindTextureD3D(2), -1);  // so does the JPEG (never decoded)
  EXPECT_GE(BindTextureD3D(3), 0);
  EXPECT_EQ(BindTextureD3D(-1), -1);
  EXPECT_EQ(BindTextureD3D(4), -1);
  // The palette of a texture, read again from its database.
  uint8_t palette[768] = {};
  LoadTextureImage(palette, 3);
  Picture rings;
  MakePicture("rings", 0, 32, 32, &rings);
  EXPECT_EQ(0, std::memcmp(palette, rings.palette, 768));
  // The report lists every entry.
  WriteTextureReport();
  const std::string report = testsupport::ReadFile("texture.lst");
  EXPECT_EQ(report.substr(0, 25), "TEXTURE DATABASE REPORT:\n");
  EXPECT_NE(report.find("(0) ODD: (64,64) [" + std::to_string(handle) + "] ck0\n"), std::string::npos);
  EXPECT_NE(report.find("(1) BROKEN: (16,16) [-1] ck0\n"), std::string::npos);
  ReloadTextures();
  EXPECT_EQ(TextureTable[0].loaded, 0);
}

TEST_F(TextureTableTest, FlipTurnsTheRowsAtDownload) {
  d3drig::Rig rig(false, 0, {platform::rerado::Format8Palettized()});
  Picture p;
  ASSERT_TRUE(MakePicture("gradient", 0, 4, 4, &p));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) p.pixels[size_t(y * 4 + x)] = uint8_t(10 + y);
  Tx3Entry e;
  e.name = "ROWS";
  e.kind = 2;
  e.bytes = WritePcx(p);
  e.width = e.height = 4;
  Write("ROWSA.TX3", 102, {e});
  LogFiles();
  ASSERT_TRUE(LoadTextureDatabase("rows", 1, 0));
  const int handle = BindTextureD3D(0);
  ASSERT_GE(handle, 0);
  void* pixels = nullptr;
  int pitch = 0;
  ASSERT_EQ(D3DLockTexture(handle, &pixels, &pitch), 1);
  const uint8_t* rows = static_cast<const uint8_t*>(pixels);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(rows[y * pitch], 13 - y) << y;
  D3DUnlockTexture(handle);
}

// Databases found in an archive library read through the library's one shared stream, which
// stays the library's: closing the databases must not close it, not even after the library was
// unlogged and closed it itself. A database file of its own is closed, once, and its textures
// then draw untextured.
TEST_F(TextureTableTest, CloseLeavesLibraryStreamsToTheLibrary) {
  d3drig::Rig rig(false);
  Write("GAMEA.TX3", 102, {Entry("GRASS", "checker", 16, 16)});
  Write("ANIMA.TX3", 103, {Entry("FIRE01", "fire", 8, 8)});
  Write("LOOSEA.TX3", 102, {Entry("ROCK", "noise", 8, 8)});
  std::string error;
  ASSERT_TRUE(qpkpack::WriteQpk("TEX.QPK", {{"GAMEA.TX3", "GAMEA.TX3"}, {"ANIMA.TX3", "ANIMA.TX3"}}, &error)) << error;
  std::remove("GAMEA.TX3");
  std::remove("ANIMA.TX3");
  LogFiles();
  ASSERT_GE(QPKAPI::LogLib("TEX.QPK"), 0);
  ASSERT_TRUE(LoadTextureDatabase("game"));
  ASSERT_TRUE(LoadTextureDatabase("anim"));
  ASSERT_TRUE(TextureTable[0].file && TextureTable[0].file == TextureTable[1].file);
  ASSERT_NE(QPKAPI::FindLibByHandle(TextureTable[0].file), nullptr);
  const int descriptors = OpenDescriptors();
  ASSERT_TRUE(LoadTextureDatabase("loose"));
  EXPECT_EQ(OpenDescriptors(), descriptors + 1);
  EXPECT_GE(BindTextureD3D(0), 0);  // read through the library's stream

  QPKAPI::UnlogAllLibs();
  CloseTextureDatabases();
  EXPECT_EQ(OpenDescriptors(), descriptors - 1);  // the library's and the loose database's
  for (int id = 0; id < TextureCount(); ++id) EXPECT_EQ(TextureTable[id].file, nullptr) << id;
  EXPECT_EQ(BindTextureD3D(2), -1);
  CloseTextureDatabases();  // a second close has nothing left to close
}

// An archive unlogged while its databases' textures wait for their first download (the
// directories logged afresh): those textures draw untextured; the stream the archive closed is
// never read. A loose database keeps its own stream and still downloads.
TEST_F(TextureTableTest, TexturesOfAnUnloggedArchiveDrawUntextured) {
  d3drig::Rig rig(false);
  Write("GAMEA.TX3", 102, {Entry("GRASS", "checker", 16, 16)});
  Write("LOOSEA.TX3", 102, {Entry("ROCK", "noise", 8, 8)});
  std::string error;
  ASSERT_TRUE(qpkpack::WriteQpk("TEX.QPK", {{"GAMEA.TX3", "GAMEA.TX3"}}, &error)) << error;
  std::remove("GAMEA.TX3");
  LogFiles();
  ASSERT_GE(QPKAPI::LogLib("TEX.QPK"), 0);
  ASSERT_TRUE(LoadTextureDatabase("game"));
  ASSERT_TRUE(LoadTextureDatabase("loose"));
  QPKAPI::UnlogAllLibs();
  // Streams opened afterwards may take the closed one's memory.
  std::FILE* others[4];
  for (std::FILE*& f : others) f = std::fopen("LOOSEA.TX3", "rb");
  EXPECT_EQ(BindTextureD3D(0), -1);
  EXPECT_GE(BindTextureD3D(1), 0);
  for (std::FILE* f : others)
    if (f) std::fclose(f);
  CloseTextureDatabases();
}

TEST(TexturePalette, RemapReservesColourZeroAndDropsTheLastTwo) {
  uint8_t palette[768];
  for (int i = 0; i < 256; ++i) {
    palette[i * 3] = uint8_t(i);
    palette[i * 3 + 1] = uint8_t(255 - i);
    palette[i * 3 + 2] = uint8_t((i * 37) & 255);
  }
  palette[0] = 100, palette[1] = 155, palette[2] = 16;  // index 0 is not black here
  palette[17 * 3] = 5, palette[17 * 3 + 1] = 7, palette[17 * 3 + 2] = 0;
  palette[40 * 3] = 7, palette[40 * 3 + 1] = 7, palette[40 * 3 + 2] = 8;  // 8 is not near black
  const std::vector<uint8_t> before(palette, palette + 768);
  std::vector<uint8_t> pixels(256);
  for (int i = 0; i < 256; ++i) pixels[size_t(i)] = uint8_t(i);
  RemapTexturePalette(pixels.data(), 16, 16, palette);
  // A slow reference: the closest of 1..253 by squared distance, the first of equals.
  auto closest = [&](int index) {
    int best = 1;
    long bestD = 1L << 40;
    for (int i = 1; i <= 253; ++i) {
      long d = 0;
      for (int c = 0; c < 3; ++c) d += long(before[size_t(i * 3 + c)] - before[size_t(index * 3 + c)]) *
                                        long(before[size_t(i * 3 + c)] - before[size_t(index * 3 + c)]);
      if (d < bestD) best = i, bestD = d;
    }
    return best;
  };
  for (int i = 0; i < 256; ++i) {
    const bool dark = before[size_t(i * 3)] <= 7 && before[size_t(i * 3 + 1)] <= 7 && before[size_t(i * 3 + 2)] <= 7;
    const int expected = i >= 254 ? closest(i) : dark ? 0 : i == 0 ? closest(0) : i;
    EXPECT_EQ(pixels[size_t(i)], expected) << i;
  }
  EXPECT_EQ(pixels[17], 0);
  EXPECT_EQ(pixels[40], 40);
  EXPECT_EQ(palette[0] | palette[1] | palette[2], 0);
  for (uint8_t v : pixels) EXPECT_LT(v, 254);
}

TEST(TexturePalette, NearestIndexTakesTheFirstOfEquals) {
  uint8_t palette[768] = {};
  for (int i = 0; i < 256; ++i) palette[i * 3] = uint8_t(i & ~1);  // pairs of equal entries
  const struct {
    int r, g, b, expected;
  } kCases[] = {{0, 0, 0, 0}, {7, 0, 0, 6}, {9, 0, 0, 8}, {255, 0, 0, 254}, {100, 3, 4, 100}};
  for (const auto& c : kCases) EXPECT_EQ(NearestPaletteIndex(palette, c.r, c.g, c.b), c.expected) << c.r;
}

TEST_F(TextureTableTest, PreallocationStopsWhenVideoMemoryIsFull) {
  // Every blank texture the cache asks for: 18 fixed ones and 768 in the rounds (lo-res).
  auto used = [] {
    int n = 0;
    for (int i = 0; i < kD3DTextureSlots; ++i)
      if (const D3DTextureSlot* s = D3DTextureSlotAt(i); s && (s->device || s->source)) ++n;
    return n;
  };
  {
    d3drig::Rig rig(true, 0, {}, 256u << 20);
    MapType = 1;
    ResetTextureDatabase();
    EXPECT_EQ(used(), 1 + 3 + 10 + 4 + 512 + 256);
    D3DReleaseAllTextures();
  }
  {
    d3drig::Rig rig(true, 0, {}, 1u << 20);
    ResetTextureDatabase();
    const int n = used();
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 786);
    // The loop ended at the first small texture that found no room: none fits any more.
    std::vector<uint8_t> zeros(32 * 32);
    uint8_t grey[768] = {};
    EXPECT_EQ(D3DCreateTexture(zeros.data(), 32, 32, grey, 1, 1, 0, __FILE__, __LINE__), -1);
    D3DReleaseAllTextures();
  }
}

}  // namespace

// The authoring path's database writer: what it writes reads back through the mission's own
// loader, entry by entry and picture by picture.
TEST_F(TextureTableTest, WrittenDatabaseReadsBackThroughTheLoader) {
  Picture stone, glass;
  ASSERT_TRUE(MakePicture("noise", 0, 32, 64, &stone));
  ASSERT_TRUE(MakePicture("rings", 0, 16, 16, &glass));
  testsupport::WriteFile(dir.file("stone.pcx"), WritePcx(stone));
  testsupport::WriteFile(dir.file("CKGLASS.GIF"), WriteGif(glass, false));
  LogFiles();
  for (const bool force : {false, true}) {
    CloseTextureDatabases();
    ResetTextureDatabase();
    ClearMaterials();
    SetForceColorKey(force);
    AddMaterial("stone", "rock", 7);
    AddMaterial("ckglass", nullptr, 0);
    ASSERT_TRUE(WriteTextureDatabase(dir.file("MATSA.TX3").c_str()));
    LogFiles();
    ASSERT_TRUE(LoadTextureDatabase("mats"));
    ASSERT_EQ(TextureCount(), 2);
    const struct {
      const char* name;
      const char* second;  // the texture name, in the entry's detail-name place
      int width, height, colourKey;
      const Picture* picture;
    } expected[] = {{"STONE", "ROCK", 32, 64, force ? 1 : 0, &stone}, {"CKGLASS", "BASPHLT", 16, 16, 1, &glass}};
    for (int i = 0; i < 2; ++i) {
      const TextureEntry& t = TextureTable[i];
      EXPECT_STREQ(t.name, expected[i].name) << force;
      EXPECT_STREQ(t.detailName, expected[i].second) << force;
      EXPECT_EQ(t.width, expected[i].width);
      EXPECT_EQ(t.height, expected[i].height);
      EXPECT_EQ(t.colorKey, expected[i].colourKey) << expected[i].name << force;
      uint8_t palette[768] = {};
      LoadTextureImage(palette, i);
      EXPECT_EQ(std::memcmp(palette, expected[i].picture->palette, 768), 0) << expected[i].name;
    }
  }
  SetForceColorKey(false);
  ClearMaterials();
}

TEST_F(TextureTableTest, DatabaseWriterStopsOnMissingOrBadlySizedPictures) {
  Picture odd;
  ASSERT_TRUE(MakePicture("noise", 0, 48, 32, &odd));
  testsupport::WriteFile(dir.file("odd.pcx"), WritePcx(odd));
  LogFiles();
  const struct {
    const char* material;
    const char* printed;
    const char* stop;
  } cases[] = {
      {"odd", "Texture ODD has invalid width 48!!!", "SHUTDOWN: invalid texture!"},
      {"gone", "Unable to find file 'GONE'", "SHUTDOWN: Unable to find file."},
  };
  for (const auto& c : cases) {
    ClearMaterials();
    AddMaterial(c.material, nullptr, 0);
    EXPECT_EXIT(
        {
          WriteTextureDatabase(dir.file("BADA.TX3").c_str());
          std::fflush(stdout);
        },
        ::testing::ExitedWithCode(1), c.stop)
        << c.material;
  }
  ClearMaterials();
  EXPECT_FALSE(WriteTextureDatabase("/nonexistent-dir/X.TX3"));
}

TEST_F(TextureTableTest, SlotLogNamesTheFirstEntryWithTheHandle) {
  Write("GAMEA.TX3", 102, {Entry("SKY", "noise", 8, 8), Entry("ROCK", "noise", 8, 8), Entry("ROCK2", "noise", 8, 8)});
  LogFiles();
  ASSERT_TRUE(LoadTextureDatabase("game"));
  TextureTable[1].deviceHandle = TextureTable[2].deviceHandle = 42;
  const struct {
    const char* label;
    int32_t handle;
    const char* shown;
  } cases[] = {{"sky", 42, "sky (42)(ROCK)\n"}, {"none", 7, "none (7)(noname)\n"}, {"unset", -1, "unset (-1)(SKY)\n"}};
  for (const auto& c : cases) {
    LogTextureSlot(c.label, c.handle);
    EXPECT_STREQ(LastDisplayedMessage(), c.shown);  // as handed to the panel, line break and all
  }
}
