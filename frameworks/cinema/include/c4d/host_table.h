// The host function table that c4d_main installs at the first attachment.
// Every call from the module into the host goes through one of its
// sub-tables. Written only by the attachment, which the host never runs
// concurrently with another call of c4d_main; read from any thread after it.
#pragma once

#include "host_interface/host_table.h"
#include "maxon/types.h"

// The lowest host interface version that an attachment accepts, and the
// version that registrations are submitted with.
inline constexpr maxon::Int32 INTERFACE_VERSION = 2024500;

// The installed table; null until the first installation. The host owns it.
extern const HostFunctionTable* g_hostFunctionTable;

// Each sub-table of the installed table, named like the sub-table.
#define DECLARE_SUB_TABLE_GLOBAL(name, type) extern const type* t_C4DOS_##name;
HOST_SUB_TABLES(DECLARE_SUB_TABLE_GLOBAL)
#undef DECLARE_SUB_TABLE_GLOBAL

// Keeps table and its sub-tables (not copied) and answers the host's interface
// version. A null sub-table is reported once, as a critical diagnostic on the
// platform console naming the sub-tables; the installation goes on. The table
// itself must not be null.
maxon::Int32 InstallHostFunctionTable(const HostFunctionTable* table);

// The entry of an installed sub-table; null when the host handed over no such
// sub-table (or none was installed yet) or left the entry null. Every call of
// the frameworks through the host function table takes its entry here and,
// when it is null, calls nothing and answers the host's "nothing" (null,
// false, 0, empty), as for a missing library entry (LibraryEntry).
template <typename Table, typename Entry>
Entry HostEntry(const Table* table, Entry Table::*member) {
  return table != nullptr ? table->*member : nullptr;
}
