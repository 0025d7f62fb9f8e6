// The glows' scene for the 3D library's tests: render lists on a 640 x 480 view at the origin
// looking along +z, glows on, an empty glow pool and no arcs; a back end that records what
// reaches the screen.
#pragma once
#include <gtest/gtest.h>

#include "inc/config/preferences.h"
#include "inc/math/angles.h"
#include "obj3d/beams.h"
#include "obj3d/glows.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_settings.h"
#include "obj3d/render_view.h"
#include "recording_backend.h"

class GlowSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSinCosTables();
    InitRenderLists();
    SetRenderClipRect(0, 0, 639, 479);
    SetFarDistance(100000);
    SetWorldViewMatrix(Matrix4{});
    SetObjectMatrix(Matrix4{});
    BeginRenderLists();
    Prefs.glow = 1;
    GlowEditMode = 0;
    InitGlowPool();
    ClearArcs();
  }
  void TearDown() override {
    ClearGlows();
    ClearArcs();
    GlowEditMode = 0;
    FreeRenderLists();
  }
  rendertest::RecordingBackend backend;
  GlowCamera camera;  // at the origin looking along +z, as the view
};
