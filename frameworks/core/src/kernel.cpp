/*
 * Files the callers' records in linked lists while the library loads: units and declarations hang
 * off a module entity, entities and uses off a unit, and modules off g_maxon. A registration is
 * noted in the load trace first, then the record is filled and linked in place, so it must outlive
 * its lists and be registered once. Build leaves links alone, which lets a module collect units
 * and declarations before its own registration.
 */
#include "maxon/kernel.h"

#include <cstring>

#include "load_trace.h"
#include "maxon/system.h"

namespace maxon {
namespace {

constinit LoadTrace g_loadTrace{};

// DeclareEntityReference does without this and sets CONSTRUCTED alone, so a declaration is not
// marked as a definition.
constexpr UInt32 Added(EntityBase::FLAGS flags) {
  return static_cast<UInt32>(flags | EntityBase::FLAGS::DEFINITION | EntityBase::FLAGS::CONSTRUCTED);
}

// The part of path behind its last slash, or behind its last backslash when
// it has no slash; all of it when it has neither.
const Char* FileName(const Char* path) {
  // A slash wins even over a later backslash: "a/b\c.cpp" gives "b\c.cpp".
  const Char* cut = std::strrchr(path, '/');
  if (cut == nullptr) cut = std::strrchr(path, '\\');
  return cut != nullptr ? cut + 1 : path;
}

bool BearsPlaceholder(const TranslationUnitEntity& unit) {
  return std::strncmp(unit.base.id.text, "??", 2) == 0;
}

// Writes the base fields of entity; its links stay as they are.
void Build(EntityBase& entity, EntityBase::TYPE kind, const HashedId& id,
           TranslationUnitEntity* owner, UInt32 flags) {
  entity.kind = static_cast<Int32>(kind);
  entity.flags = flags;
  entity.id = id;
  entity.owner = owner;
}

// Adds at the end, so a unit's entities keep their order of registration. The entity's next must
// be null beforehand, as it is not cleared here.
void Append(TranslationUnitEntity& unit, EntityBase& entity) {
  if (unit.last_entity != nullptr)
    unit.last_entity->next = &entity;
  else
    unit.first_entity = &entity;
  unit.last_entity = &entity;
}

}  // namespace

void TraceLoad(LoadOperation operation, const void* record, const char* id,
               const maxon::SourceLocation& where) {
  if (g_loadTrace.count < LOAD_TRACE_CAPACITY) {
    g_loadTrace.events[g_loadTrace.count] = LoadEvent{operation, record, id, where.file,
                                                      g_maxon.compatible_version, g_maxon.api_version};
  }
  // Counts on past the capacity: the surplus over LOAD_TRACE_CAPACITY is the number of events that
  // were not stored.
  g_loadTrace.count += 1;
}

const LoadTrace& GetLoadTrace() { return g_loadTrace; }

TranslationUnitEntity* RegisterUnitEntity(TranslationUnitEntity* unit, ModuleEntity* module,
                                          const Char* name, EntityBase::FLAGS flags,
                                          maxon::SourceLocation where) {
  const Char* fileName = FileName(name);
  TraceLoad(LOAD_REGISTER_UNIT_ENTITY, unit, fileName, where);
  Build(unit->base, EntityBase::TYPE::TRANSLATION_UNIT, MakeHashedId(fileName), unit, Added(flags));
  unit->module = module;
  unit->next_unit = module->first_unit;
  module->first_unit = unit;
  return unit;
}

ModuleEntity* RegisterModuleEntity(ModuleEntity* module, const Char* id, TranslationUnitEntity* unit,
                                   EntityBase::FLAGS flags, maxon::SourceLocation where) {
  TraceLoad(LOAD_REGISTER_MODULE_ENTITY, module, id, where);
  Build(module->base, EntityBase::TYPE::MODULE, MakeHashedId(id), unit, Added(flags));
  Append(*unit, module->base);
  // Pushed in front, so the module registered first stays last; LibraryId in module_info.cpp walks
  // to the end to find it.
  module->next_module = g_maxon.modules;
  g_maxon.modules = module;
  module->info = &g_maxon;
  return module;
}

EntityBase* RegisterEntity(EntityBase* entity, EntityBase::TYPE kind, const HashedId& id,
                           TranslationUnitEntity* unit, const Char* sourcePath,
                           EntityBase::FLAGS flags, maxon::SourceLocation where) {
  TraceLoad(LOAD_REGISTER_ENTITY, entity, id.text, where);
  Build(*entity, kind, id, unit, Added(flags));
  // Without a unit the entity is traced and built but enters no list.
  if (unit == nullptr) return entity;
  Append(*unit, *entity);
  if (sourcePath != nullptr && BearsPlaceholder(*unit)) unit->base.id = MakeHashedId(FileName(sourcePath));
  return entity;
}

EntityReference* DeclareEntityReference(EntityReference* reference, EntityBase::TYPE kind,
                                        const HashedId& id, const DeclarationPlace& place,
                                        maxon::SourceLocation where) {
  TraceLoad(LOAD_DECLARE_ENTITY_REFERENCE, reference, id.text, where);
  Build(reference->base, kind, id, place.unit, static_cast<UInt32>(EntityBase::FLAGS::CONSTRUCTED));
  // Declarations are chained through the same next field as a unit's entities, so a reference
  // cannot be in both lists.
  reference->base.next = place.module->first_declaration;
  place.module->first_declaration = &reference->base;
  return reference;
}

EntityUse* RegisterEntityUse(EntityUse* use, const EntityBase* entity, TranslationUnitEntity* unit,
                             const Char* sourcePath, std::uint8_t option, maxon::SourceLocation where) {
  TraceLoad(LOAD_REGISTER_ENTITY_USE, use, nullptr, where);
  // Only the address is kept, so the entity may still be unregistered here.
  use->entity = entity;
  use->source = sourcePath;
  use->option = option;
  use->next = unit->first_use;
  unit->first_use = use;
  return use;
}

FrameworkListHolder& SetModuleFrameworks(FrameworkListHolder& holder, ModuleEntity* module,
                                         const FrameworkBlock& frameworks,
                                         maxon::SourceLocation where) {
  TraceLoad(LOAD_SET_MODULE_FRAMEWORKS, module, nullptr, where);
  // The array is referenced, not copied, and has to live as long as the module entity uses it.
  module->frameworks = frameworks.first;
  module->framework_count = static_cast<UInt64>(frameworks.count);
  return holder;
}

void RegisterFramework(FrameworkRegistration& framework, const Char* id, maxon::SourceLocation where) {
  RegisterUnitEntity(&framework.unit, &framework.module, "register.cpp",
                     EntityBase::FLAGS::REGISTRATION_UNIT, where);
  RegisterModuleEntity(&framework.module, id, &framework.unit, EntityBase::FLAGS::NONE, where);
}

}  // namespace maxon
