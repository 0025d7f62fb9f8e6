// Animated textures: frame modes, sheets and runs, flips and colours; the ambient light and the
// shared colour records.
#include "obj3d/anim_texture.h"

#include <gtest/gtest.h>

// Each case steps one record through n = 0 to 7, so a state change made at one step is still there
// at the next. In mode 2 the frame count is the length of the whole swing: 6 frames climb to 3,
// fall back to 1 and start again at step 6.
TEST(AnimTexture, FrameModes) {
  const struct {
    const char* label;
    int frames, mode;
    int expected[8];  // -1: SetFrame answers false
  } kCases[] = {
      {"ping-pong of 6", 6, 2, {0, 1, 2, 3, 2, 1, 0, 1}},
      {"ping-pong of 5 shows frame 0 twice", 5, 2, {0, 1, 2, 1, 0, 0, 1, 2}},
      {"loop of 3", 3, 1, {0, 1, 2, 0, 1, 2, 0, 1}},
      {"play once of 4", 4, 0, {0, 1, 2, 3, -1, -1, -1, -1}},
  };
  for (const auto& c : kCases) {
    AnimTexture a;
    a.Setup(100, 32, 32, 32, 32, 0, c.frames, 1, 0xffffffff);
    for (int n = 0; n < 8; ++n) {
      const bool shown = a.SetFrame(n, c.mode, 0);
      EXPECT_EQ(shown ? a.currentFrame : -1, c.expected[n]) << c.label << " n=" << n;
      if (shown) {
        EXPECT_EQ(a.currentTextureId, 100 + c.expected[n]) << c.label;
      }
    }
    // Stepping past the last frame in mode 0 also clears the active mark.
    if (c.mode == 0) {
      EXPECT_EQ(a.active, 0);
    }
  }
}

TEST(AnimTexture, SheetCellsAcrossTextures) {
  AnimTexture a;
  // A 256 x 256 texture holds 4 x 4 cells of 64, so 16 frames per texture. Frame 5 is column 1,
  // row 1; frame 19 = 16 + 3 is column 3, row 0 of texture 10 + 1.
  a.Setup(10, 256, 256, 64, 64, 0, 40, 0, 0xffffffff);
  ASSERT_TRUE(a.SetFrame(5, 1, 0));
  EXPECT_FLOAT_EQ(a.u0, 0.25f);
  EXPECT_FLOAT_EQ(a.v0, 0.25f);
  EXPECT_FLOAT_EQ(a.u1, 0.5f);
  EXPECT_FLOAT_EQ(a.v1, 0.5f);
  EXPECT_EQ(a.currentTextureId, 10);
  ASSERT_TRUE(a.SetFrame(19, 1, 0));  // the fourth cell of the second texture
  EXPECT_EQ(a.currentTextureId, 11);
  EXPECT_FLOAT_EQ(a.u0, 0.75f);
  EXPECT_FLOAT_EQ(a.v0, 0.0f);
  a.verticalFlip = 1;
  ASSERT_TRUE(a.SetFrame(5, 1, 0));
  EXPECT_FLOAT_EQ(a.v0, 0.999f - 0.25f);
  EXPECT_FLOAT_EQ(a.v1, 0.999f - 0.5f);
  // A start frame shifts every frame.
  AnimTexture b;
  // Two cells per row and start frame 2: frame 1 becomes 3, which is column 1, row 1.
  b.Setup(0, 128, 128, 64, 64, 2, 2, 0, 0xffffffff);
  ASSERT_TRUE(b.SetFrame(1, 1, 0));
  EXPECT_EQ(b.currentFrame, 3);
  EXPECT_FLOAT_EQ(b.u0, 0.5f);
  EXPECT_FLOAT_EQ(b.v0, 0.5f);
}

// Flip 1 swaps the u edges and flip 2 the v edges, but 3 is not both together: it shows the
// texture unflipped.
TEST(AnimTexture, WholeTextureFlips) {
  const struct {
    int flip;
    float u0, v0, u1, v1;
  } kCases[] = {{0, 0, 0, 0.999f, 0.999f}, {1, 0.999f, 0, 0, 0.999f}, {2, 0, 0.999f, 0.999f, 0},
                {3, 0, 0, 0.999f, 0.999f}};
  for (const auto& c : kCases) {
    AnimTexture a;
    a.Setup(0, 16, 16, 16, 16, 0, 1, 1, 0xffffffff);
    ASSERT_TRUE(a.SetFrame(0, 1, c.flip));
    EXPECT_FLOAT_EQ(a.u0, c.u0) << c.flip;
    EXPECT_FLOAT_EQ(a.v0, c.v0) << c.flip;
    EXPECT_FLOAT_EQ(a.u1, c.u1) << c.flip;
    EXPECT_FLOAT_EQ(a.v1, c.v1) << c.flip;
  }
}

TEST(AnimTexture, RecordsThatShowNothing) {
  AnimTexture never;
  EXPECT_FALSE(never.SetFrame(0, 1, 0));
  AnimTexture empty;
  empty.Setup(0, 64, 64, 64, 64, 0, 0, 1, 0xffffffff);
  EXPECT_FALSE(empty.SetFrame(3, 1, 0));
  EXPECT_FALSE(empty.SetFrame(3, 2, 0));
  AnimTexture noCells;
  // A cell wider than the texture and of no height leaves no cell to show.
  noCells.Setup(0, 64, 64, 128, 0, 0, 4, 0, 0xffffffff);
  EXPECT_FALSE(noCells.SetFrame(1, 1, 0));
}

TEST(AnimTexture, ColoursAndConstruction) {
  AnimTexture a;
  EXPECT_EQ(a.currentColor, 0xFFFFFFu);
  EXPECT_EQ(a.colorPointers[2], &a.colors[2]);
  EXPECT_FLOAT_EQ(a.colors[0].a, 0.0f);
  EXPECT_FLOAT_EQ(a.colors[0].r, 255.0f);
  a.SetColor(0x80102030);
  EXPECT_FLOAT_EQ(a.colors[3].a, 128.0f);
  EXPECT_FLOAT_EQ(a.colors[3].g, 32.0f);
  // A mark that a real update would overwrite with 16, the red of 0x80102030.
  a.colors[1].r = 7;
  a.SetColor(0x80102030);  // the same colour again changes nothing
  EXPECT_FLOAT_EQ(a.colors[1].r, 7.0f);
  a.SetLoopLength(9);
  EXPECT_EQ(a.frameCount, 9);
  EXPECT_EQ(a.onePerFrame, 1);
}

TEST(ColourRecords, AmbientAndSharedRecords) {
  // The channels are 128, 64 and 32, and the factors keep their 4:2:1 ratio.
  SetAmbientColor(0x804020);
  EXPECT_FLOAT_EQ(AmbientBaseLight.r, 40.0f);
  EXPECT_FLOAT_EQ(AmbientFactors[0], 1.0f);
  EXPECT_FLOAT_EQ(AmbientFactors[1], 0.5f);
  EXPECT_FLOAT_EQ(AmbientFactors[2], 0.25f);
  ColorRGBA red, blue;
  red.SetPacked(0xffff0000);
  blue.SetPacked(0xff0000ff);
  ColorRGBA* r1 = InternColorRecord(red);
  ColorRGBA* b1 = InternColorRecord(blue);
  EXPECT_NE(r1, b1);
  EXPECT_EQ(InternColorRecord(red), r1);
  EXPECT_EQ(r1->packed, 0xffff0000u);
  EXPECT_FLOAT_EQ(b1->b, 255.0f);
}

// The death test fills the table in a child process, so the parent's shared records stay as they
// were. The loop runs one past the table size with distinct colours, so it overflows even an empty
// table.
TEST(ColourRecords, FullSharedTableIsAFatalStop) {
  EXPECT_DEATH(
      {
        for (uint32_t i = 0; i <= uint32_t(kColorRecordTableSize); ++i) {
          ColorRGBA c;
          c.SetPacked(0x01000000u + i);
          InternColorRecord(c);
        }
      },
      "Colour record table full");
}
