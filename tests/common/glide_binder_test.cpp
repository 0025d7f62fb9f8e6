// The Glide binders against stand-in run-times built from their own name lists.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/glide2.h"
#include "test_support.h"

namespace {

using EntryPoint = int (*)();

int Call(FARPROC proc) { return reinterpret_cast<EntryPoint>(proc)(); }

// A fresh directory we work in, holding the given stand-ins under the run-times' names.
struct GameDir {
  testsupport::TempDir dir{true};
  void Put(const char* built, const char* asName) {
    std::filesystem::copy_file(built, dir.file(asName));
  }
};

// A run-time once loaded stays loaded under its name for the whole process, as on the system
// the programs were made for; so each case binds in a child process of its own.
template <class Body>
void InChild(Body body) {
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    body();
    std::fflush(nullptr);
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's failures are printed above";
}

int PlaceOf(const char* const* names, int places, const char* name) {
  for (int i = 0; i < places; ++i) {
    if (names[i] && std::strcmp(names[i], name) == 0) return i;
  }
  return -1;
}

TEST(GlideNames, ListsHoldEveryPlaceOnce) {
  int bound = 0;
  for (int i = 0; i < kGlide2ProcPlaces; ++i) bound += kGlide2ProcNames[i] != nullptr;
  EXPECT_EQ(bound, kGlide2ProcCount);
  // The unbound place sits between these two names.
  const int swap = PlaceOf(kGlide2ProcNames, kGlide2ProcPlaces, "_guEndianSwapWords@4");
  EXPECT_EQ(kGlide2ProcNames[swap + 1], nullptr);
  EXPECT_STREQ(kGlide2ProcNames[swap + 2], "_guFogGenerateExp@8");
  EXPECT_STREQ(kGlide2ProcNames[0], "_ConvertAndDownloadRle@64");
  EXPECT_STREQ(kGlide2ProcNames[kGlide2ProcPlaces - 1], "_guTexSource@4");
  EXPECT_STREQ(kGlide3ProcNames[0], "_grAADrawTriangle@24");
  EXPECT_STREQ(kGlide3ProcNames[kGlide3ProcPlaces - 1], "_guGammaCorrectionRGB@12");
  // Every name is "_name@bytes" with a multiple of 4 bytes, and none repeats.
  for (const auto& [names, places] : {std::pair{kGlide2ProcNames, kGlide2ProcPlaces}, std::pair{kGlide3ProcNames, kGlide3ProcPlaces}}) {
    for (int i = 0; i < places; ++i) {
      if (!names[i]) continue;
      const std::string n = names[i];
      const size_t at = n.rfind('@');
      ASSERT_TRUE(n[0] == '_' && at != std::string::npos) << n;
      EXPECT_EQ(std::stoi(n.substr(at + 1)) % 4, 0) << n;
      EXPECT_EQ(PlaceOf(names, places, names[i]), i) << n;
    }
  }
}

TEST(GlideBinder, BindsEveryPlaceToItsOwnEntryPoint) {
  InChild([] {
    GameDir game;
    game.Put(GLIDE2_STUB, "glide2x.dll");
    game.Put(GLIDE3_STUB, "glide3x.dll");
    ASSERT_TRUE(BindGlide3());
    for (int i = 0; i < kGlide3ProcPlaces; ++i) {
      ASSERT_NE(Glide3Procs[i], nullptr) << kGlide3ProcNames[i];
      EXPECT_EQ(Call(Glide3Procs[i]), i) << kGlide3ProcNames[i];
    }
      ASSERT_TRUE(BindGlide2());
    for (int i = 0; i < kGlide2ProcPlaces; ++i) {
      if (!kGlide2ProcNames[i]) {
        EXPECT_EQ(Glide2Procs[i], nullptr);
        continue;
      }
      EXPECT_EQ(Call(Glide2Procs[i]), i) << kGlide2ProcNames[i];
    }
    EXPECT_NE(Glide2Module, nullptr);
    EXPECT_NE(Glide3Module, nullptr);
  });
}

TEST(GlideBinder, AMissingNameStopsTheBindingThere) {
  InChild([] {
    GameDir game;
    game.Put(GLIDE3_STUB_NO_LAYOUT, "glide3x.dll");
    std::memset(Glide3Procs, 0x5A, sizeof Glide3Procs);
    EXPECT_FALSE(BindGlide3());
    const int missing = PlaceOf(kGlide3ProcNames, kGlide3ProcPlaces, "_grGlideGetVertexLayout@4");
    ASSERT_GT(missing, 0);
    // The names before it were bound, the missing one is empty, the later places keep what
    // they held, and the library stays loaded.
    for (int i = 0; i < missing; ++i) EXPECT_EQ(Call(Glide3Procs[i]), i) << kGlide3ProcNames[i];
    EXPECT_EQ(Glide3Procs[missing], nullptr);
    for (int i = missing + 1; i < kGlide3ProcPlaces; ++i) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(Glide3Procs[i]), 0x5A5A5A5A5A5A5A5Au) << kGlide3ProcNames[i];
    }
    EXPECT_NE(Glide3Module, nullptr);
#if defined(COMMON_FRONT_END)
    EXPECT_FALSE(Glide3Available());
#endif
  });
}

TEST(GlideBinder, OnlyGlide2Present) {
  InChild([] {
    GameDir game;
    game.Put(GLIDE2_STUB, "glide2x.dll");
  #if defined(COMMON_FRONT_END)
    EXPECT_FALSE(Glide3Available());
    EXPECT_TRUE(Glide2Available());
  #else
    EXPECT_FALSE(BindGlide3());
    EXPECT_TRUE(BindGlide2());
  #endif
  });
}

TEST(GlideBinder, NeitherPresentTouchesNoTable) {
  InChild([] {
    GameDir game;
    std::memset(Glide2Procs, 0x5A, sizeof Glide2Procs);
    std::memset(Glide3Procs, 0x5A, sizeof Glide3Procs);
    EXPECT_FALSE(BindGlide2());
    EXPECT_FALSE(BindGlide3());
    EXPECT_EQ(Glide2Module, nullptr);
    EXPECT_EQ(Glide3Module, nullptr);
    for (FARPROC p : Glide2Procs) EXPECT_EQ(reinterpret_cast<uintptr_t>(p), 0x5A5A5A5A5A5A5A5Au);
    for (FARPROC p : Glide3Procs) EXPECT_EQ(reinterpret_cast<uintptr_t>(p), 0x5A5A5A5A5A5A5A5Au);
    std::memset(Glide2Procs, 0, sizeof Glide2Procs);
    std::memset(Glide3Procs, 0, sizeof Glide3Procs);
  });
}

TEST(GlideBinder, AMissingGlide2Name) {
  GameDir game;
  game.Put(GLIDE2_STUB_NO_FOG, "glide2x.dll");
#if defined(COMMON_FRONT_END)
  // The front end's checking build stops at the missing name.
  EXPECT_DEATH(BindGlide2(), "Assertion failed: 0, file glide2");
#else
  InChild([] { EXPECT_FALSE(BindGlide2()); });
#endif
}

}  // namespace
