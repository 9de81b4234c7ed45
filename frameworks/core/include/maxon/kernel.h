// Registration with the host's kernel. While the library loads, its units
// hand zero-filled static records to these operations, which fill them in
// place and link them into the lists that hang from g_maxon, where the host's
// kernel reads them. Nothing here allocates, copies a text or takes a lock:
// the operations run on the loading thread, before any other code of the
// module. Each takes for granted that its record is still zero and is
// registered once, and that every text it gets is a literal of the module.
#pragma once

#include <cstdint>

#include "host_interface/entities.h"
#include "maxon/types.h"
#include "maxon/system.h"

// Flags combine by OR. Beside the enumeration, where lookup finds it.
constexpr EntityBase::FLAGS operator|(EntityBase::FLAGS left, EntityBase::FLAGS right) {
  return static_cast<EntityBase::FLAGS>(static_cast<std::uint32_t>(left) |
                                        static_cast<std::uint32_t>(right));
}

namespace maxon {

using ::EntityBase;
using ::EntityReference;
using ::EntityUse;
using ::HashedId;
using ::ModuleEntity;
using ::TranslationUnitEntity;

// The kernel's id hash of a NUL-terminated text: the byte count (modulo
// 2^20) in bits 44 to 63, bit 43 clear, and the low 43 bits of the running sum
// h = h * 31 + byte (bytes unsigned, modulo 2^64) below. "" hashes to 0.
constexpr UInt64 IdHash(const Char* text) {
  UInt64 sum = 0;
  UInt64 length = 0;
  for (; text[length] != '\0'; ++length) sum = sum * 31 + static_cast<unsigned char>(text[length]);
  return (length << 44) + (sum & ((UInt64{1} << 43) - 1));
}

// The id of a literal text. The id points at the text, which must outlive it.
constexpr HashedId MakeHashedId(const Char* text) { return HashedId{text, IdHash(text)}; }

// Makes unit a translation unit of module: kind TRANSLATION_UNIT, its own
// owner, flags plus DEFINITION and CONSTRUCTED, and as id the part of name
// behind its last slash (behind its last backslash when it has no slash). A
// unit whose name starts with "??" bears the placeholder until an entity with
// a source path is registered into it. The unit goes to the front of the
// module's unit list; module need not be registered yet.
TranslationUnitEntity* RegisterUnitEntity(TranslationUnitEntity* unit, ModuleEntity* module,
                                          const Char* name, EntityBase::FLAGS flags,
                                          maxon::SourceLocation where = maxon::SourceLocation::Current());

// Makes module a module entity under id, owned by unit, with flags plus
// DEFINITION and CONSTRUCTED; appends it to the unit's entity list and pushes
// it onto g_maxon's module list. Its unit list, framework list and
// declarations stay as earlier calls left them.
ModuleEntity* RegisterModuleEntity(ModuleEntity* module, const Char* id, TranslationUnitEntity* unit,
                                   EntityBase::FLAGS flags,
                                   maxon::SourceLocation where = maxon::SourceLocation::Current());

// Makes entity an entity of kind with a copy of id, owned by unit, with flags
// plus DEFINITION and CONSTRUCTED, and appends it to the unit's entity list
// (with a null unit it belongs to no list). The first entity registered with
// a source path into a unit that bears the placeholder gives the unit the file
// name of that path as its id.
EntityBase* RegisterEntity(EntityBase* entity, EntityBase::TYPE kind, const HashedId& id,
                           TranslationUnitEntity* unit, const Char* sourcePath,
                           EntityBase::FLAGS flags,
                           maxon::SourceLocation where = maxon::SourceLocation::Current());

// Where a reference is declared: a unit of a module and that module.
struct DeclarationPlace {
  TranslationUnitEntity* unit;
  ModuleEntity* module;
};

// Makes reference an entity of kind with a copy of id, owned by the place's
// unit, flagged CONSTRUCTED and nothing else, and puts it at the front of the
// place's module's declarations. Its target is left as it is.
EntityReference* DeclareEntityReference(EntityReference* reference, EntityBase::TYPE kind,
                                        const HashedId& id, const DeclarationPlace& place,
                                        maxon::SourceLocation where = maxon::SourceLocation::Current());

// Records that unit uses entity, declared in the platform header sourcePath,
// and puts the use at the front of the unit's use list.
EntityUse* RegisterEntityUse(EntityUse* use, const EntityBase* entity, TranslationUnitEntity* unit,
                             const Char* sourcePath, std::uint8_t option,
                             maxon::SourceLocation where = maxon::SourceLocation::Current());

// The framework list handed to SetModuleFrameworks: the first entry of a
// constant table of ids and their count. The table is not copied.
struct FrameworkBlock {
  const HashedId* first;
  Int64 count;
};

// What SetModuleFrameworks answers: an empty object, so that the call can be
// the construction of a static.
struct FrameworkListHolder {};

// Gives module its framework list, which it must not have yet: the table
// pointer, then the count. Writes nothing into holder.
FrameworkListHolder& SetModuleFrameworks(FrameworkListHolder& holder, ModuleEntity* module,
                                         const FrameworkBlock& frameworks,
                                         maxon::SourceLocation where = maxon::SourceLocation::Current());

// The records of a framework's registration: its unit "register.cpp" and its
// module entity.
struct FrameworkRegistration {
  TranslationUnitEntity unit;
  ModuleEntity module;
};

// Registers a framework's unit and then its module entity under id.
void RegisterFramework(FrameworkRegistration& framework, const Char* id,
                       maxon::SourceLocation where = maxon::SourceLocation::Current());

// The core framework's registration; modules file their declarations of its
// entities with it, also before it is registered itself.
extern FrameworkRegistration g_coreFramework;

// The order of the library's static initializers. A static of class type
// that registers with the kernel takes its unit's load order with
// MAXON_LOAD_ORDER; lower runs first, each unit has a value of its own, and
// within a unit statics run in the order in which they stand. This orders
// units alike on ELF and PE, with and without link-time optimisation. Statics
// without a load order run after all of these, so after g_maxon is built.
#define MAXON_LOAD_ORDER(order) __attribute__((init_priority(order)))

// The module's units take values from LOAD_ORDER_MODULE up, below
// LOAD_ORDER_CINEMA_FRAMEWORK; its registration unit comes first.
inline constexpr int LOAD_ORDER_MODULE = 1000;
inline constexpr int LOAD_ORDER_CINEMA_FRAMEWORK = 2000;
inline constexpr int LOAD_ORDER_CORE_FRAMEWORK = 2001;
inline constexpr int LOAD_ORDER_MATH_FRAMEWORK = 2002;
// g_maxon is constructed last.
inline constexpr int LOAD_ORDER_MODULE_INFO = 3000;

// A static whose construction runs one registration; its result is dropped.
// Its destruction does nothing, so it leaves nothing to run at unload.
class StaticInitializer {
 public:
  template <typename Registration>
  explicit StaticInitializer(Registration registration) {
    static_cast<void>(registration());
  }
};

}  // namespace maxon
