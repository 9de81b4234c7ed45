// What the module's source units need to register with the host's kernel:
// the module entity they belong to, the reference that their uses of the
// object class point at, and their load orders.
#pragma once

#include "maxon/kernel.h"

// Both defined by the registration unit, which registers them first.
extern maxon::ModuleEntity g_moduleEntity;
extern maxon::EntityReference g_objectClassReference;

// The registration unit registers first of all the module's units.
inline constexpr int LOAD_ORDER_REGISTRATION = maxon::LOAD_ORDER_MODULE;

// The module's source units, in the order in which they register after the
// registration unit. This list is the one place that orders them: a unit's
// load order is its place here. To add a source unit, give it a name here
// (no value of its own) and define its registration once, at namespace scope
// in the unit:
//   SOURCE_UNIT_REGISTRATION(MAIN);
// A name missing here does not compile, a name that two units register
// under does not link, and a unit that registers without its load order
// registers after g_maxon is constructed, which the host reports as a misuse.
enum class SourceUnit : int { VORLISK, MAIN };

constexpr int LoadOrder(SourceUnit unit) {
  return LOAD_ORDER_REGISTRATION + 1 + static_cast<int>(unit);
}

// The file name that the platform replaces by the unit's own, which it never
// does here: no entity with a source path goes into these units.
inline constexpr const char* PLACEHOLDER_UNIT_ID = "??.cpp";

// The platform header that declares the object class.
inline constexpr const char* OBJECT_CLASS_SOURCE = "maxon/objectbase";

// A source unit's registration: its unit entity in the module, then its use
// of the object class. Made only by SOURCE_UNIT_REGISTRATION.
class SourceUnitRegistration {
 public:
  // The records are zeroed here, not left to the zero of static storage: the
  // compiler may take an object's storage as undefined when its constructor
  // begins.
  explicit SourceUnitRegistration(maxon::SourceLocation where = maxon::SourceLocation::Current())
      : unit_{}, use_{} {
    maxon::RegisterUnitEntity(&unit_, &g_moduleEntity, PLACEHOLDER_UNIT_ID,
                              maxon::EntityBase::FLAGS::NONE, where);
    maxon::RegisterEntityUse(&use_, &g_objectClassReference.base, &unit_, OBJECT_CLASS_SOURCE, 0,
                             where);
  }

 private:
  maxon::TranslationUnitEntity unit_;
  maxon::EntityUse use_;
};

// Registers the source unit called unit (a SourceUnit) with its load order.
// The registration has external linkage under a name made from unit: a
// second unit that registers under the same name is a duplicate definition.
#define SOURCE_UNIT_REGISTRATION(unit)                                                       \
  static_assert(LoadOrder(SourceUnit::unit) < maxon::LOAD_ORDER_CINEMA_FRAMEWORK,             \
                "the module's units register before the frameworks");                        \
  MAXON_LOAD_ORDER(LoadOrder(SourceUnit::unit))                                              \
  SourceUnitRegistration sourceUnitRegistration_##unit
