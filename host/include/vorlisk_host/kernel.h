// The host kernel's view of what a module declared: the entity records that
// hang from its g_maxon, read once the library is loaded and copied so that
// they outlive it, and the frameworks' trace of the load.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host_interface/entities.h"
#include "stand_in/load_trace.h"

namespace vorlisk_host {

// One entity record as read. The addresses tell records apart and show how
// they point at each other; they are never followed after the read.
struct Entity {
  const void* address = nullptr;
  int32_t kind = 0;
  uint32_t flags = 0;
  std::string id;
  uint64_t hash = 0;
  const void* owner = nullptr;
  std::string owner_id;  // empty without an owner
};

// A reference in a module's declaration list.
struct Declaration {
  Entity entity;
  const void* target = nullptr;
};

struct Use {
  const void* address = nullptr;
  const void* entity = nullptr;
  int32_t entity_kind = 0;  // of the used entity, when entity is set
  std::string entity_id;
  std::string used_id;  // empty when entity is set
  std::string source;
  uint8_t option = 0;
};

struct Framework {
  std::string id;
  uint64_t hash = 0;
};

struct Unit {
  Entity entity;
  const void* module = nullptr;
  std::vector<Entity> entities;  // in list order
  std::vector<Use> uses;         // in list order, from the head
};

struct Module {
  Entity entity;
  const void* info = nullptr;  // the g_maxon the module entity names
  std::vector<Unit> units;     // in list order, from the head
  std::vector<Framework> frameworks;  // in table order
  std::vector<Declaration> declarations;  // in list order, from the head
};

// One registration call of the load, as the frameworks traced it.
struct LoadStep {
  int32_t operation = 0;  // a LoadOperation
  const void* record = nullptr;
  std::string id;  // empty when the call registered no id
  std::string file;
  uint64_t compatible_version = 0;
  uint64_t api_version = 0;
};

struct Declarations {
  std::vector<Module> modules;  // in g_maxon's module list order, from its head
  std::vector<LoadStep> load;   // empty when g_maxon holds no trace
  uint32_t load_calls = 0;      // calls the trace counted; load keeps the first LOAD_TRACE_CAPACITY
};

// Reads the records reachable from info. What the kernel takes for granted and
// finds broken (an id whose hash is not its text's, a use naming not exactly
// one used thing, a list that comes back on itself, a registration traced
// after g_maxon's construction) is appended to misuses; a list is read up to
// the record that repeats.
Declarations ReadDeclarations(const ModuleInfo& info, std::vector<std::string>& misuses);

// The declarations as text for a person: one module after another, each with
// its frameworks, declarations and units, each unit with its entities and uses.
std::string FormatDeclarations(const Declarations& declarations);

// The kernel's id hash of text.
uint64_t IdHash(std::string_view text);

}  // namespace vorlisk_host
