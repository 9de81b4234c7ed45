// What the module's source units need to register with the host's kernel:
// the module entity they belong to, the reference that their uses of the
// object class point at, and their load orders.
#pragma once

#include "maxon/kernel.h"

// Both defined by the registration unit, which registers them first.
extern maxon::ModuleEntity g_moduleEntity;
extern maxon::EntityReference g_objectClassReference;

// The registration unit comes first, then the source units in this order.
inline constexpr int LOAD_ORDER_REGISTRATION = maxon::LOAD_ORDER_MODULE;
inline constexpr int LOAD_ORDER_VORLISK = LOAD_ORDER_REGISTRATION + 1;
inline constexpr int LOAD_ORDER_MAIN = LOAD_ORDER_VORLISK + 1;
static_assert(LOAD_ORDER_MAIN < maxon::LOAD_ORDER_CINEMA_FRAMEWORK);

// The file name that the platform replaces by the unit's own, which it never
// does here: no entity with a source path goes into these units.
inline constexpr const char* PLACEHOLDER_UNIT_ID = "??.cpp";

// The platform header that declares the object class.
inline constexpr const char* OBJECT_CLASS_SOURCE = "maxon/objectbase";

// A source unit's registration: its unit entity in the module, then its use
// of the object class. Define one per source unit, as a static at namespace
// scope with that unit's load order:
//   MAXON_LOAD_ORDER(LOAD_ORDER_MAIN) const SourceUnitRegistration sourceUnit;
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
