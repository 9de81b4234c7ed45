// The module's registration unit: declares the module to the host's kernel
// while the library loads. Its eight initializers run first of all the
// library's, in the order in which they stand here; the module's other units
// and then the frameworks follow (see SourceUnit).
#include "register.h"

#include <algorithm>
#include <iterator>
#include <string_view>

using maxon::EntityBase;

namespace {

constexpr const char* MODULE_ID = "net.vorlisk.vorlisk";

// The frameworks the module declares, with their hashes stored.
constexpr maxon::HashedId FrameworkIds[] = {
    {"net.maxon.c4d.cinema.framework", 0x1E459D5288338},
    {"net.maxon.command.framework", 0x1B33B6CAEF2DF},
    {"net.maxon.core.framework", 0x1854B7897C12B},
    {"net.maxon.crypt.framework", 0x19473E549E242},
    {"net.maxon.image.framework", 0x196923C2B89EF},
    {"net.maxon.math.framework", 0x181770E28A954},
    {"net.maxon.mesh_misc.framework", 0x1D6325F08A2D2},
    {"net.maxon.modeling_geom.framework", 0x2145E1852CB76},
    {"net.maxon.python.framework", 0x1A409F731DB28},
};
static_assert(std::size(FrameworkIds) == 9);
// The kernel compares ids by hash and text: a stored hash must be the rule's.
static_assert(std::all_of(std::begin(FrameworkIds), std::end(FrameworkIds),
                          [](const maxon::HashedId& id) { return id.hash == maxon::IdHash(id.text); }));
static_assert(std::is_sorted(std::begin(FrameworkIds), std::end(FrameworkIds),
                             [](const maxon::HashedId& left, const maxon::HashedId& right) {
                               return std::string_view(left.text) < std::string_view(right.text);
                             }));

// The registration's records, zero until their initializers fill them.
constinit maxon::TranslationUnitEntity g_frameworkRegistrationUnit{};
constinit maxon::TranslationUnitEntity g_registrationUnit{};
constinit maxon::TranslationUnitEntity g_reflectionUnit{};
constinit EntityBase g_reflectionDependency{};
constinit maxon::EntityUse g_objectClassUse{};
constinit maxon::FrameworkListHolder g_frameworkListHolder{};

maxon::TranslationUnitEntity* RegisterFrameworkRegistrationUnit() {
  return maxon::RegisterUnitEntity(&g_frameworkRegistrationUnit, &g_moduleEntity,
                                   PLACEHOLDER_UNIT_ID,
                                   EntityBase::FLAGS::FRAMEWORK_REGISTRATION | EntityBase::FLAGS::NONE);
}

maxon::TranslationUnitEntity* RegisterRegistrationUnit() {
  return maxon::RegisterUnitEntity(&g_registrationUnit, &g_moduleEntity, "register.cpp",
                                   EntityBase::FLAGS::REGISTRATION_UNIT);
}

// Needs only the reference's address: the reference itself is declared below.
maxon::EntityUse* RegisterObjectClassUse() {
  return maxon::RegisterEntityUse(&g_objectClassUse, &g_objectClassReference.base, &g_registrationUnit,
                                  OBJECT_CLASS_SOURCE, 0);
}

maxon::FrameworkListHolder& RegisterModuleFrameworks() {
  const maxon::FrameworkBlock frameworks{FrameworkIds, std::size(FrameworkIds)};
  return maxon::SetModuleFrameworks(g_frameworkListHolder, &g_moduleEntity, frameworks);
}

maxon::TranslationUnitEntity* RegisterReflectionUnit() {
  return maxon::RegisterUnitEntity(&g_reflectionUnit, &g_moduleEntity, "[reflection registration]",
                                   EntityBase::FLAGS::SYNTHETIC |
                                       EntityBase::FLAGS::REFLECTION_REGISTRATION);
}

EntityBase* RegisterReflectionDependency() {
  const maxon::HashedId id = maxon::MakeHashedId(".reflection");
  return maxon::RegisterEntity(&g_reflectionDependency, EntityBase::TYPE::DEPENDENCY, id,
                               &g_reflectionUnit, nullptr, EntityBase::FLAGS::HIDDEN);
}

// Filed with the core framework, whose own registration runs later and
// leaves its declarations in place.
maxon::EntityReference* DeclareObjectClassReference() {
  const maxon::DeclarationPlace place{&maxon::g_coreFramework.unit, &maxon::g_coreFramework.module};
  const maxon::HashedId id = maxon::MakeHashedId("net.maxon.class.object");
  maxon::DeclareEntityReference(&g_objectClassReference, EntityBase::TYPE::CLASS, id, place);
  g_objectClassReference.target = nullptr;
  return &g_objectClassReference;
}

maxon::ModuleEntity* RegisterVorliskModule() {
  return maxon::RegisterModuleEntity(&g_moduleEntity, MODULE_ID, &g_registrationUnit,
                                     EntityBase::FLAGS::NONE);
}

MAXON_LOAD_ORDER(LOAD_ORDER_REGISTRATION)
const maxon::StaticInitializer registerFrameworkRegistrationUnit{&RegisterFrameworkRegistrationUnit};
MAXON_LOAD_ORDER(LOAD_ORDER_REGISTRATION)
const maxon::StaticInitializer registerRegistrationUnit{&RegisterRegistrationUnit};
MAXON_LOAD_ORDER(LOAD_ORDER_REGISTRATION)
const maxon::StaticInitializer registerObjectClassUse{&RegisterObjectClassUse};
MAXON_LOAD_ORDER(LOAD_ORDER_REGISTRATION)
const maxon::StaticInitializer registerModuleFrameworks{&RegisterModuleFrameworks};
MAXON_LOAD_ORDER(LOAD_ORDER_REGISTRATION)
const maxon::StaticInitializer registerReflectionUnit{&RegisterReflectionUnit};
MAXON_LOAD_ORDER(LOAD_ORDER_REGISTRATION)
const maxon::StaticInitializer registerReflectionDependency{&RegisterReflectionDependency};
MAXON_LOAD_ORDER(LOAD_ORDER_REGISTRATION)
const maxon::StaticInitializer declareObjectClassReference{&DeclareObjectClassReference};
MAXON_LOAD_ORDER(LOAD_ORDER_REGISTRATION)
const maxon::StaticInitializer registerVorliskModule{&RegisterVorliskModule};

}  // namespace

// Written into by the units above before its own registration.
constinit maxon::ModuleEntity g_moduleEntity{};
constinit maxon::EntityReference g_objectClassReference{};
