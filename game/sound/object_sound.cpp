/*
 * Keeps one looping sample on a moving position: Attach borrows the pointer, which must stay valid
 * while Update runs, and Update starts, moves or stops the sample.
 */
#include "game/sound/object_sound.h"

#include "game/sound/sound_effects.h"
#include "inc/math/vec3i.h"
#include "inc/startup/game_clock.h"

void ObjectSound::Attach(int32_t number, int32_t interval, const Vec3i* position) {
  Stop();
  number_ = number;
  interval_ = interval;
  position_ = position;
}

void ObjectSound::Stop() {
  if (handle_) StopSound(handle_);
  handle_ = 0;
}

void ObjectSound::Update(bool on) {
  if (!position_) return;
  if (on) {
    if (!handle_) {
      handle_ = PlayPositionalSound(number_, position_->x, position_->y, position_->z, true);
      placedTick_ = GameClock;
    } else if (GameClock - placedTick_ > interval_) {
      if (!UpdatePositionalSound(handle_, position_->x, position_->y, position_->z)) Stop();
      placedTick_ = GameClock;
    }
  } else if (handle_ && GameClock - placedTick_ > interval_) {
    Stop();
  }
}
