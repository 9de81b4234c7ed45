/*
 * Copies the linked records that a module declares about itself into plain values, checks them on
 * the way and can print the result as text. ReadDeclarations walks the module list and descends
 * through ReadModule and ReadUnit to ReadEntity; what does not fit is added to misuses, and
 * reading goes on. Texts are copied, while record addresses are kept only to be compared or tested
 * for null. FormatDeclarations therefore works from the copies alone, without touching the
 * module's memory.
 */
#include "vorlisk_host/kernel.h"

#include <cinttypes>
#include <cstdio>
#include <set>

#include "vorlisk_host/shown_text.h"

namespace vorlisk_host {
namespace {

// Bits 0 to 42 of a hash hold the running sum.
constexpr uint64_t SUM_MASK = (uint64_t{1} << 43) - 1;

// A null text reads as an empty one, whose hash is 0, so CheckId accepts a null id only with the
// hash 0.
std::string Text(const char* text) { return text != nullptr ? text : std::string(); }

// Walks one list and stops, with a misuse, at a record that comes back.
class ListGuard {
 public:
  ListGuard(std::string list, std::vector<std::string>& misuses)
      : list_(std::move(list)), misuses_(misuses) {}

  // Serves as the loop condition, so each record is tested before it is read. For a list A, B, A
  // it gives true twice, then reports one misuse and ends the loop, with A and B copied once each.
  bool Visit(const void* record) {
    if (record == nullptr) return false;
    if (seen_.insert(record).second) return true;
    misuses_.push_back("the " + list_ + " comes back on itself");
    return false;
  }

 private:
  std::string list_;
  std::vector<std::string>& misuses_;
  std::set<const void*> seen_;
};

void CheckId(const HashedId& id, const std::string& what, std::vector<std::string>& misuses) {
  const std::string text = Text(id.text);
  const uint64_t expected = IdHash(text);
  if (id.hash == expected) return;
  // A longer message is cut off by snprintf at the size of the buffer, so a very long id cannot
  // overrun it.
  char line[256];
  std::snprintf(line, sizeof line, "%s \"%s\" has the hash 0x%" PRIX64 ", its text hashes to 0x%" PRIX64,
                what.c_str(), text.c_str(), id.hash, expected);
  misuses.push_back(line);
}

Entity ReadEntity(const EntityBase& record, std::vector<std::string>& misuses) {
  Entity entity;
  entity.address = &record;
  entity.kind = record.kind;
  entity.flags = record.flags;
  entity.id = Text(record.id.text);
  entity.hash = record.id.hash;
  entity.owner = record.owner;
  // The owner's id is copied along with its address, so that Describe can name the owner without
  // reading the record again.
  if (record.owner != nullptr) entity.owner_id = Text(record.owner->base.id.text);
  CheckId(record.id, "the id", misuses);
  return entity;
}

Unit ReadUnit(const TranslationUnitEntity& record, std::vector<std::string>& misuses) {
  Unit unit;
  unit.entity = ReadEntity(record.base, misuses);
  unit.module = record.module;
  ListGuard entities("entity list of the unit " + unit.entity.id, misuses);
  for (const EntityBase* entity = record.first_entity; entities.Visit(entity); entity = entity->next)
    unit.entities.push_back(ReadEntity(*entity, misuses));
  // Uses are records of their own, so they get a guard of their own, which also names the right
  // list in a misuse.
  ListGuard uses("use list of the unit " + unit.entity.id, misuses);
  for (const EntityUse* record_use = record.first_use; uses.Visit(record_use);
       record_use = record_use->next) {
    Use use;
    use.address = record_use;
    use.entity = record_use->entity;
    if (record_use->entity != nullptr) {
      use.entity_kind = record_use->entity->kind;
      use.entity_id = Text(record_use->entity->id.text);
    }
    use.used_id = Text(record_use->used_id);
    use.source = Text(record_use->source);
    use.option = record_use->option;
    // The two null tests are equal when both are null and when both are set; either way the use is
    // ambiguous and reported. It is added to the unit all the same.
    if ((record_use->entity == nullptr) == (record_use->used_id == nullptr))
      misuses.push_back("a use of the unit " + unit.entity.id +
                        " names not exactly one of an entity and an id");
    unit.uses.push_back(std::move(use));
  }
  return unit;
}

Module ReadModule(const ModuleEntity& record, std::vector<std::string>& misuses) {
  Module module;
  module.entity = ReadEntity(record.base, misuses);
  module.info = record.info;
  ListGuard units("unit list of the module " + module.entity.id, misuses);
  for (const TranslationUnitEntity* unit = record.first_unit; units.Visit(unit); unit = unit->next_unit)
    module.units.push_back(ReadUnit(*unit, misuses));
  // The null test is part of the condition, so a count without an array reads nothing.
  for (uint64_t i = 0; record.frameworks != nullptr && i < record.framework_count; ++i) {
    const HashedId& id = record.frameworks[i];
    CheckId(id, "the framework id", misuses);
    module.frameworks.push_back({Text(id.text), id.hash});
  }
  ListGuard declarations("declaration list of the module " + module.entity.id, misuses);
  for (const EntityBase* entity = record.first_declaration; declarations.Visit(entity);
       entity = entity->next) {
    // Only references go into a declaration list.
    const auto& reference = *reinterpret_cast<const EntityReference*>(entity);
    // The target is kept even when null, which FormatDeclarations shows as "unresolved".
    module.declarations.push_back({ReadEntity(*entity, misuses), reference.target});
  }
  return module;
}

const char* KindName(int32_t kind) {
  switch (static_cast<EntityBase::TYPE>(kind)) {
    case EntityBase::TYPE::CLASS: return "CLASS";
    case EntityBase::TYPE::TRANSLATION_UNIT: return "TRANSLATION_UNIT";
    case EntityBase::TYPE::MODULE: return "MODULE";
    case EntityBase::TYPE::DEPENDENCY: return "DEPENDENCY";
  }
  // Reached by numbers that match no enumerator, which a record from a module may well hold.
  return "unknown kind";
}

// The flags an entity is registered with, then those the registration adds.
// REFLECTION_REGISTRATION and PUBLIC share their bit.
std::string FlagNames(uint32_t flags) {
  using FLAGS = EntityBase::FLAGS;
  // The order of this table is the order of the names in the text.
  static constexpr struct {
    FLAGS flag;
    const char* name;
  } NAMES[] = {
      {FLAGS::HIDDEN, "HIDDEN"},
      {FLAGS::REGISTRATION_UNIT, "REGISTRATION_UNIT"},
      {FLAGS::SYNTHETIC, "SYNTHETIC"},
      {FLAGS::FRAMEWORK_REGISTRATION, "FRAMEWORK_REGISTRATION"},
      {FLAGS::REFLECTION_REGISTRATION, "REFLECTION_REGISTRATION"},
      {FLAGS::DEFINITION, "DEFINITION"},
      {FLAGS::CONSTRUCTED, "CONSTRUCTED"},
  };
  std::string names;
  uint32_t rest = flags;
  for (const auto& [flag, name] : NAMES) {
    const auto bit = static_cast<uint32_t>(flag);
    if ((rest & bit) == 0) continue;
    names += names.empty() ? "" : "|";
    names += name;
    // A named bit is taken out, so what is left in rest at the end is just the bits without a
    // name.
    rest &= ~bit;
  }
  // Unnamed bits are shown together as one number: if 0x800 has no name, HIDDEN with that bit
  // gives "HIDDEN|0x800".
  if (rest != 0) {
    char unknown[16];
    std::snprintf(unknown, sizeof unknown, "0x%" PRIX32, rest);
    names += names.empty() ? "" : "|";
    names += unknown;
  }
  return names.empty() ? "NONE" : names;
}

// "id" 0xHASH: KIND (n), flags 0xF NAMES, owner "unit"
std::string Describe(const Entity& entity) {
  // Holds only numbers and a kind name, which stay far below this size. The id has no fixed length
  // and is joined on as a string.
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, " 0x%" PRIX64 ": %s (%" PRId32 "), flags 0x%" PRIX32 " ",
                entity.hash, KindName(entity.kind), entity.kind, entity.flags);
  std::string owner = "no owner";
  // Compared by address and tested first, since an entity that owns itself has an owner that is
  // not null either.
  if (entity.owner == entity.address)
    owner = "its own owner";
  else if (entity.owner != nullptr)
    owner = "owner " + Quoted(entity.owner_id);
  return Quoted(entity.id) + numbers + FlagNames(entity.flags) + ", " + owner;
}

}  // namespace

uint64_t IdHash(std::string_view text) {
  uint64_t sum = 0;
  // The cast keeps bytes above 127 from counting as negative where char is signed. The sum may
  // wrap at 64 bits without harm, as only its low 43 bits are used.
  for (const char byte : text) sum = sum * 31 + static_cast<unsigned char>(byte);
  // The length goes in from bit 44 up. For "ab" the sum is 97 * 31 + 98 = 3105, or 0xC21, and the
  // length 2 adds 0x200000000000, which gives 0x200000000C21.
  return (static_cast<uint64_t>(text.size()) << 44) + (sum & SUM_MASK);
}

Declarations ReadDeclarations(const ModuleInfo& info, std::vector<std::string>& misuses) {
  Declarations declarations;
  ListGuard modules("module list of g_maxon", misuses);
  for (const ModuleEntity* module = info.modules; modules.Visit(module); module = module->next_module)
    declarations.modules.push_back(ReadModule(*module, misuses));
  // Without a trace the modules are still returned, with no load events.
  if (info.load_trace == nullptr) return declarations;
  const LoadTrace& trace = *info.load_trace;
  // Keeps the full count even when it exceeds the capacity, so a caller can tell that events are
  // missing.
  declarations.load_calls = trace.count;
  // Stops at the capacity, because count can be larger than the number of events that are stored.
  for (uint32_t i = 0; i < trace.count && i < LOAD_TRACE_CAPACITY; ++i) {
    const LoadEvent& event = trace.events[i];
    declarations.load.push_back({event.operation, event.record, Text(event.id), Text(event.file),
                                 event.compatible_version, event.api_version});
    // g_maxon's construction sets its numbers: a registration that finds them
    // set came too late to be in the module list that the kernel reads.
    if (event.operation != LOAD_CONSTRUCT_MODULE_INFO &&
        (event.compatible_version != 0 || event.api_version != 0))
      misuses.push_back("a registration from " + Text(event.file) +
                        " ran after g_maxon was constructed: its unit has no load order");
  }
  return declarations;
}

std::string FormatDeclarations(const Declarations& declarations) {
  std::string text;
  if (declarations.modules.empty()) text += "no module entity\n";
  for (const Module& module : declarations.modules) {
    text += "module " + Describe(module.entity) + "\n";
    text += "  frameworks:" + std::string(module.frameworks.empty() ? " none" : "") + "\n";
    for (const Framework& framework : module.frameworks) {
      char hash[32];
      std::snprintf(hash, sizeof hash, " 0x%" PRIX64, framework.hash);
      text += "    " + Quoted(framework.id) + hash + "\n";
    }
    text += "  declarations:" + std::string(module.declarations.empty() ? " none" : "") + "\n";
    for (const Declaration& declaration : module.declarations)
      text += "    reference " + Describe(declaration.entity) +
              (declaration.target != nullptr ? ", resolved" : ", unresolved") + "\n";
    for (const Unit& unit : module.units) {
      text += "  unit " + Describe(unit.entity) + "\n";
      for (const Entity& entity : unit.entities) text += "    entity " + Describe(entity) + "\n";
      for (const Use& use : unit.uses) {
        // A use that points to an entity is shown with its kind and id; otherwise there is only
        // the id text to show.
        const std::string used = use.entity != nullptr
                                     ? std::string(KindName(use.entity_kind)) + " " + Quoted(use.entity_id)
                                     : Quoted(use.used_id);
        text += "    uses " + used + " from " + Quoted(use.source) + ", option " +
                std::to_string(use.option) + "\n";
      }
    }
  }
  return text;
}

}  // namespace vorlisk_host
