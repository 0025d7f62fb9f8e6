// A world object as the unit AI sees it: the owner of an AI core, and every object that an
// awareness keeps as a contact. The game object implements it; tests use small fakes.
#pragma once
#include <cstdint>

#include "game/object/object_message.h"
#include "inc/math/vec3i.h"

// Status flags the AI reads.
constexpr uint32_t kStatusStealthOrCloak = 0xA0;
constexpr uint32_t kStatusScriptControlled = 0x20;

class AiObject {
 public:
  virtual ~AiObject() = default;

  virtual int32_t Kind() const = 0;
  // The group value: the team, also the sound group of acknowledgements.
  virtual int32_t Team() const = 0;
  virtual int32_t ObjectId() const = 0;
  virtual ObjectHandle Handle() const = 0;
  virtual Vec3i Position() const = 0;
  virtual uint32_t StatusFlags() const = 0;
  virtual bool IsLocalPlayer() const = 0;
  // True for the local player's walker in god mode.
  virtual bool HasGodMode() const = 0;

  // Heading plus turret angle, pitch plus turret pitch (12-bit angles).
  virtual int32_t AimHeading() const = 0;
  virtual int32_t AimPitch() const = 0;
  // The signed 12-bit yaw difference from the aim heading to the target; the pitch
  // difference goes to *pitchDifference when asked.
  virtual int32_t RelativeAngleTo(const AiObject& target, int32_t* pitchDifference) const = 0;
  // True when both the yaw and the pitch differences are below the tolerance.
  virtual bool IsAimedAt(const AiObject& target, int32_t tolerance) const = 0;

  virtual int32_t Travel() const = 0;
  virtual void SetTravel(int32_t travel) = 0;
  // The turret's signed heading and pitch differences to the fire control's aim.
  virtual void SetAimError(int32_t heading, int32_t pitch) = 0;

  // What a fire control reads of its owner and its target; objects that never shoot or are
  // never aimed at keep the defaults.
  // The movement of the last step and the current speed (the lead of a moving target).
  virtual Vec3i Velocity() const { return Vec3i(); }
  virtual int32_t Speed() const { return 0; }
  // The height above the position at which others aim.
  virtual int32_t SizeValue() const { return 0; }
  // The turn rate of the aim (0: the tracker's own).
  virtual int32_t AimRate() const { return 0; }
  // Where the unit's shots start.
  virtual Vec3i Muzzle() const { return Position(); }
  // The unit fired at the tick: its last-shot tick and fired flag.
  virtual void NoteShot(int32_t /*tick*/) {}
};

// MSG_RPHYSICS answers the object itself, as a pointer to its AiObject face (0 when the id
// names no object or the object does not answer).
AiObject* AiObjectOfId(int32_t id);
