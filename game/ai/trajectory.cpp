/*
 * Steers a heading and pitch that the caller owns toward a moving point, and separately shifts an
 * aim point ahead of a moving target. Init stores the caller's pointers and works out the wanted
 * angles at once; each Step then moves the caller's angles toward them and renews them at the
 * interval. LeadPredictor writes its result through a stored pointer in the same way, so the
 * pointed-to values must outlive both classes.
 */
#include "game/ai/trajectory.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "inc/math/angles.h"
#include "inc/math/random_table.h"

int32_t Trajectory::Init(const Vec3i* from, const Vec3i* to, int32_t* headingOut,
                         int32_t* pitchOut, int32_t rate, int32_t interval, int32_t solver,
                         int32_t limit, RandomIntTable* jitter, int32_t largestStep,
                         int32_t* extraOut) {
  from_ = from;
  to_ = to;
  heading_ = headingOut;
  pitch_ = pitchOut;
  // A rate of 0 keeps the rate already held, 20 in a fresh tracker.
  if (rate != 0) rate_ = rate;
  // An interval below 1 would never recompute.
  interval_ = interval > 0 ? interval : 1;
  solver_ = solver;
  limit_ = limit;
  jitter_ = jitter;
  largestStep_ = largestStep;
  extra_ = extraOut;
  counter_ = 0;
  settled_ = false;
  Recompute();
  return distance_;
}

void Trajectory::Recompute() {
  // Without both positions the last distance and wanted angles stay in force.
  if (!from_ || !to_) return;
  distance_ = BearingTo(*from_, *to_, &wantedHeading_, &wantedPitch_, solver_, nullptr);
}

int32_t Trajectory::Step(bool snap) {
  if (!heading_) return distance_;
  ++counter_;
  *heading_ &= 0xFFF;
  if (pitch_) *pitch_ &= 0xFFF;
  wantedHeading_ &= 0xFFF;
  wantedPitch_ &= 0xFFF;
  // With an interval of 3, two steps reuse the wanted angles and the third renews them. The jitter
  // is drawn only then, so one error holds for the whole interval instead of shaking the aim at
  // every step.
  if (counter_ >= interval_) {
    counter_ = 0;
    settled_ = true;
    Recompute();
    if (jitter_ && !snap) {
      wantedHeading_ = (wantedHeading_ + jitter_->Next()) & 0xFFF;
      wantedPitch_ = (wantedPitch_ + jitter_->Next()) & 0xFFF;
    }
  }
  if (snap) {
    *heading_ = wantedHeading_;
    if (pitch_) *pitch_ = wantedPitch_;
  } else {
    // The turn rate per step, never above the largest step when one is given.
    const int32_t step = largestStep_ > 0 && largestStep_ < rate_ ? largestStep_ : rate_;
    uint8_t settled = settled_ ? 1 : 0;
    *heading_ = StepAngle(*heading_, wantedHeading_, step, &settled, 0) & 0xFFF;
    if (pitch_) *pitch_ = StepAngle(*pitch_, wantedPitch_, step, &settled, 0) & 0xFFF;
    settled_ = settled != 0;
  }
  // Angles run 4096 to the turn, so a rest of up to 6 units, about half a degree, is closed at
  // once, but only when both axes are that near.
  const bool headingClose = std::abs(AngleDelta(*heading_, wantedHeading_)) < 7;
  const bool pitchClose = !pitch_ || std::abs(AngleDelta(*pitch_, wantedPitch_)) < 7;
  if (headingClose && pitchClose) {
    *heading_ = wantedHeading_;
    if (pitch_) *pitch_ = wantedPitch_;
  }
  if (extra_) *extra_ = distance_;
  return distance_;
}

std::string Trajectory::Report() const {
  if (!heading_) return "Not currently tracking.";
  char line[96];
  std::string out;
  std::snprintf(line, sizeof line, "Tracker heading: %d our heading: %d\n", wantedHeading_,
                *heading_);
  out += line;
  if (pitch_) {
    std::snprintf(line, sizeof line, "Tracker pitch: %d our pitch: %d\n", wantedPitch_, *pitch_);
    out += line;
  }
  std::snprintf(line, sizeof line, "Tracker lock: %d rate change: %d count: %d\n",
                settled_ ? 1 : 0, rate_, counter_);
  out += line;
  return out;
}

void LeadPredictor::Init(const Vec3i* muzzle, int32_t speed, Vec3i* aimPoint) {
  muzzle_ = muzzle;
  speed_ = speed;
  aim_ = aimPoint;
  counter_ = 0;
  offset_ = Vec3i();
}

// The lead is worked out on every other counted call and reused on the one between. A target 10000
// units from the muzzle with a speed of 500 gives t = 20, so a velocity of 30 along x moves the
// aim 600 units.
void LeadPredictor::Predict(const Vec3i& position, const Vec3i& velocity, int32_t turn) {
  if (!aim_) return;
  *aim_ = position;
  if (std::abs(turn) <= 9) return;
  if ((counter_++ & 1) == 0) {
    // A projectile that does not move gives no lead.
    if (!muzzle_ || speed_ <= 0) return;
    const double dx = static_cast<double>(position.x) - muzzle_->x;
    const double dy = static_cast<double>(position.y) - muzzle_->y;
    const double dz = static_cast<double>(position.z) - muzzle_->z;
    const double t = std::sqrt(dx * dx + dy * dy + dz * dz) / speed_;
    // Under 4 steps of flight the stored lead is cleared too, so the next call adds nothing.
    if (t < 4) {
      offset_ = Vec3i();
      return;
    }
    offset_ = Vec3i{static_cast<int32_t>(t * velocity.x), static_cast<int32_t>(t * velocity.y),
                    static_cast<int32_t>(t * velocity.z)};
  }
  aim_->x += offset_.x;
  aim_->y += offset_.y;
  aim_->z += offset_.z;
}
