// The aim tracker and the lead predictor that the engagement and the fire control share.
#pragma once
#include <cstdint>
#include <string>

#include "inc/math/vec3i.h"

struct RandomIntTable;

// Turns an aim heading and pitch toward a moving point at a limited rate, recomputing the
// wanted angles every few steps, optionally with random error from a jitter table.
class Trajectory {
 public:
  void Clear() { *this = Trajectory(); }
  // The positions are read on every recompute, so they must outlive the tracker. pitchOut,
  // jitter and extraOut may be null. Answers the distance.
  int32_t Init(const Vec3i* from, const Vec3i* to, int32_t* headingOut, int32_t* pitchOut,
               int32_t rate, int32_t interval, int32_t solver, int32_t limit,
               RandomIntTable* jitter, int32_t largestStep, int32_t* extraOut);
  // One step; snap puts the outputs straight on the wanted angles. Answers the distance.
  int32_t Step(bool snap);
  std::string Report() const;

  bool settled() const { return settled_; }
  bool active() const { return heading_ != nullptr; }
  int32_t distance() const { return distance_; }
  int32_t wantedHeading() const { return wantedHeading_; }
  int32_t wantedPitch() const { return wantedPitch_; }

 private:
  void Recompute();

  bool settled_ = false;
  const Vec3i* from_ = nullptr;
  const Vec3i* to_ = nullptr;
  int32_t* heading_ = nullptr;
  int32_t* pitch_ = nullptr;
  int32_t* extra_ = nullptr;
  int32_t wantedHeading_ = 0;
  int32_t wantedPitch_ = 0;
  int32_t rate_ = 20;
  int32_t interval_ = 1;
  int32_t counter_ = 0;
  int32_t distance_ = 0;
  int32_t solver_ = 0;
  int32_t limit_ = 796;
  int32_t largestStep_ = 0;
  RandomIntTable* jitter_ = nullptr;
};

// Aims ahead of a moving target by the target's travel during the projectile's flight.
class LeadPredictor {
 public:
  void Init(const Vec3i* muzzle, int32_t speed, Vec3i* aimPoint);
  // velocity is the target's movement of its last step and turn its speed (what the object's
  // motion ray hands over); a target that barely moves (|turn| <= 9) gets no lead.
  void Predict(const Vec3i& position, const Vec3i& velocity, int32_t turn);
  const Vec3i& offset() const { return offset_; }

 private:
  const Vec3i* muzzle_ = nullptr;
  int32_t speed_ = 0;
  Vec3i* aim_ = nullptr;
  int32_t counter_ = 0;
  Vec3i offset_;
};
