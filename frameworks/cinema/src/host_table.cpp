/*
 * Publishes the host's table and its sub-tables through globals, which stay null until the install
 * runs. Absent sub-tables are gathered during the install and reported in one console message.
 */
#include "c4d/host_table.h"

#include <cstring>

#include "maxon/system.h"

const HostFunctionTable* g_hostFunctionTable = nullptr;

#define DEFINE_SUB_TABLE_GLOBAL(name, type) const type* t_C4DOS_##name = nullptr;
HOST_SUB_TABLES(DEFINE_SUB_TABLE_GLOBAL)
#undef DEFINE_SUB_TABLE_GLOBAL

namespace {

constexpr const char* SUB_TABLE_NAMES =
#define SUB_TABLE_NAME(name, type) " t_C4DOS_" #name
    HOST_SUB_TABLES(SUB_TABLE_NAME)
#undef SUB_TABLE_NAME
    ;

// Cuts part to the room left, NUL included: with size 8 and 5 bytes used, a part of 4 bytes loses
// its last 2. text must already be terminated.
void Append(char* text, std::size_t size, const char* part) {
  const std::size_t used = std::strlen(text);
  std::size_t length = std::strlen(part);
  if (used + length >= size) length = size - used - 1;
  std::memcpy(text + used, part, length);
  text[used + length] = '\0';
}

}  // namespace

// An absent sub-table does not stop the install: its global becomes null, the rest are still set
// and the version is answered.
maxon::Int32 InstallHostFunctionTable(const HostFunctionTable* table) {
  g_hostFunctionTable = table;
  bool complete = true;
  char missing[512] = "";
#define INSTALL_SUB_TABLE(name, type)     \
  t_C4DOS_##name = table->name;           \
  if (t_C4DOS_##name == nullptr) {        \
    complete = false;                     \
    Append(missing, sizeof missing, " t_C4DOS_" #name); \
  }
  HOST_SUB_TABLES(INSTALL_SUB_TABLE)
#undef INSTALL_SUB_TABLE
  if (!complete) {
    char text[1024] = "CRITICAL: the host function table must hold all 37 sub-tables:";
    Append(text, sizeof text, SUB_TABLE_NAMES);
    Append(text, sizeof text, ". Missing:");
    Append(text, sizeof text, missing);
    maxon::WriteConsole(text, maxon::Here());
  }
  return table->version;
}
