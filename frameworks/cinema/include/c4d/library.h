// Host libraries: function tables that the host registers under an id and
// that the module finds through t_C4DOS_Ge. Every table begins with its size.
#pragma once

#include <cstddef>

#include "c4d/host_table.h"
#include "host_interface/libraries.h"

enum class REGISTRYTYPE : maxon::Int32 {
  LIBRARY = REGISTRYTYPE_LIBRARY,
};

// The table of the library registered under id, or null (also when the host
// lacks the lookup itself).
template <typename Table>
const Table* FindLibrary(maxon::Int32 id) {
  const auto find = HostEntry(t_C4DOS_Ge, &C4DOS_Ge::FindLibrary);
  if (find == nullptr) return nullptr;
  return static_cast<const Table*>(find(static_cast<maxon::Int32>(REGISTRYTYPE::LIBRARY), id));
}

// The entry of table, or null when the table is null, too short to hold the
// entry, or holds no entry there.
template <typename Table, typename Entry>
Entry LibraryEntry(const Table* table, Entry Table::*member) {
  if (table == nullptr) return nullptr;
  const auto* base = reinterpret_cast<const char*>(table);
  const auto* field = reinterpret_cast<const char*>(&(table->*member));
  if (table->size < static_cast<std::size_t>(field - base) + sizeof(Entry)) return nullptr;
  return table->*member;
}
