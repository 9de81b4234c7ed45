// The module's exported entry: the host attaches, starts, messages and ends
// the module through it. Its state (the attachment count and ModulePath) is
// changed with plain reads and writes: the host never runs two calls of
// c4d_main at the same time.
#include <cstdint>

#include "c4d/filename.h"
#include "c4d/host_table.h"
#include "c4d/resource.h"
#include "host_interface/entry.h"
#include "main.h"
#include "maxon/export.h"
#include "maxon/system.h"

namespace {

using maxon::Int32;

// Attachments minus ends, held between 0 and INT32_MAX. An attachment at the
// top leaves it there: the count never overflows, and a host that attaches
// more often than that keeps the module attached until as many ends as the
// count holds. An end at 0 leaves it at 0 (see End).
Int32 AttachCount = 0;

// The count after one more attachment.
constexpr Int32 Raised(Int32 count) { return count < INT32_MAX ? count + 1 : count; }
// Checked at compile time, where an overflow is no constant expression: 2^31
// attachments through a host take minutes under the sanitizers.
static_assert(Raised(0) == 1 && Raised(INT32_MAX - 1) == INT32_MAX && Raised(INT32_MAX) == INT32_MAX);

// The module's own copy of the host's file name; null when no memory was left
// or the host could not copy it.
Filename* CopyOfPath(const HostFilename& path) {
  Filename* copy = maxon::NewObj<Filename>();
  if (copy == nullptr || copy->CopyFrom(path)) return copy;
  maxon::DeleteObj(copy);
  return nullptr;
}

Int32 Attach(const HostFunctionTable* table, const HostFilename* modulePath) {
  AttachCount = Raised(AttachCount);
  if (AttachCount != 1) return MAIN_RESULT_OK;
  // Without a table there is nothing to install: refused like an old host.
  if (table == nullptr) return MAIN_RESULT_REFUSED;
  const Int32 version = InstallHostFunctionTable(table);
  if (version < INTERFACE_VERSION) return MAIN_RESULT_REFUSED;
  if (modulePath == nullptr) return MAIN_RESULT_REFUSED;
  ModulePath = CopyOfPath(*modulePath);
  return MAIN_RESULT_OK;
}

Int32 End() {
  // An end without an attachment leaves the count at 0, so that the next
  // attachment is a first one again and installs its table.
  if (AttachCount == 0) return MAIN_RESULT_OK;
  AttachCount -= 1;
  if (AttachCount != 0) return MAIN_RESULT_OK;
  EndModule();
  ReleaseModuleResource();
  if (ModulePath != nullptr) {
    maxon::DeleteObj(ModulePath);
    ModulePath = nullptr;
  }
  return MAIN_RESULT_OK;
}

// The callbacks reach the host through the installed table: before any table
// was installed they are not called.
Int32 Start() {
  if (g_hostFunctionTable == nullptr) return MAIN_RESULT_START_FAILED;
  return StartModule() ? MAIN_RESULT_OK : MAIN_RESULT_START_FAILED;
}

Int32 Message(void* id, void* data) {
  if (g_hostFunctionTable == nullptr) return MAIN_RESULT_FALSE;
  const auto messageId = static_cast<Int32>(reinterpret_cast<maxon::UInt>(id));
  return HandleModuleMessage(messageId, data) ? MAIN_RESULT_OK : MAIN_RESULT_FALSE;
}

}  // namespace

extern "C" MAXON_EXPORT Int32 c4d_main(Int32 action, void* p1, void* p2, void* p3) {
  if (action == MAIN_ACTION_ATTACH)
    return Attach(static_cast<const HostFunctionTable*>(p1), static_cast<const HostFilename*>(p3));
  if (action == MAIN_ACTION_START) return Start();
  if (action == MAIN_ACTION_END) return End();
  if (action == MAIN_ACTION_QUERY) return MAIN_QUERY_ANSWER;
  if (action == MAIN_ACTION_MESSAGE) return Message(p1, p2);
  return MAIN_RESULT_FALSE;
}
