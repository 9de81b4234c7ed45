/*
 * Plays the host for a plug-in module: it opens the module's library, gives it tables of C
 * functions and records its calls, misuses and memory. The constructor fills the tables and sets
 * g_current; Load then finds the module's entry point, binds the kernel and reads the
 * declarations, and Main passes on actions such as attach, start and end. Calls coming back from
 * the module land in static entries, which check its handles against sets of live addresses. The
 * records are shared under mutex_. Unload looks for leaks only when no attachment is left open, so
 * End has to come first.
 */
#include "vorlisk_host/host.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

#include "vorlisk_host/resource_file.h"

namespace vorlisk_host {
namespace {

constexpr const char* DEFAULT_LOGGER_ID = "net.maxon.core.logger.default";
constexpr const char* RESOURCE_FILE = "resources.txt";

// The host the module's calls reach. One at a time.
Host* g_current = nullptr;

// The contents of an empty file name that Fn.Init set up. Storage holding
// anything else that this host did not make (zero included) is no file name.
char g_emptyFilename;
// Only the address counts. It marks a name without a string behind it, so code must compare with
// it before casting contents to std::string.
void* const EMPTY_FILENAME = &g_emptyFilename;

// Building a std::string from a null pointer is undefined, so a null text from the module is
// recorded as a visible word instead.
std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

// The detail of a recorded call whose argument the host could not use.
constexpr const char* MISUSED = "(misused)";

}  // namespace

// What LoadResource made of a folder.
struct Host::Resource : ResourceFile {};

// The C entries the host hands to the module. Each finds the host through
// g_current, records the call and answers as the host's faults say.
struct Host::Entries {
  // Needs a living Host: the constructor sets g_current and the destructor clears it as its last
  // step.
  static Host& Current() { return *g_current; }

  // --- kernel ---
  static void* AllocClear(std::size_t size, const CodeSite* site) {
    Host& host = Current();
    std::lock_guard lock(host.mutex_);
    // Refused requests count too, because the fault below picks requests by their running number.
    host.allocation_requests_ += 1;
    const std::size_t from = host.faults_.fail_allocations_from;
    // With from 3 and refused_allocations 2, requests 3 and 4 fail (3 - 3 = 0 and 4 - 3 = 1 are
    // below 2) and request 5 succeeds. The >= test comes first so that the unsigned subtraction
    // cannot wrap; a from of 0 switches the fault off.
    const bool refused = from != 0 && host.allocation_requests_ >= from &&
                         host.allocation_requests_ - from < host.faults_.refused_allocations;
    // calloc may answer a size of zero with null, which the module would take for a failure, so
    // one byte is requested. The record keeps the size that was asked for.
    void* memory = refused ? nullptr : std::calloc(1, size == 0 ? 1 : size);
    Allocation allocation;
    allocation.address = memory;
    allocation.size = size;
    if (site != nullptr) {
      allocation.file = Text(site->file);
      allocation.line = site->line;
      if (site->class_name != nullptr) allocation.class_name = site->class_name;
    }
    // A request that got no memory has nothing to give back, so it is entered as freed and never
    // becomes live.
    allocation.freed = memory == nullptr;
    // The index is the one the record gets from the push_back below, so this line must come before
    // it.
    if (memory != nullptr) host.live_allocations_[memory] = host.allocations_.size();
    host.allocations_.push_back(std::move(allocation));
    return memory;
  }

  static void Free(void* memory) {
    if (memory == nullptr) return;
    Host& host = Current();
    std::lock_guard lock(host.mutex_);
    const auto found = host.live_allocations_.find(memory);
    if (found == host.live_allocations_.end()) {
      // The pointer is not passed on to std::free, where an unknown or twice freed address would
      // be undefined behaviour.
      host.misuses_.push_back("Free of memory that AllocClear did not give or that was freed");
      return;
    }
    // The record stays in place and is only marked: live_allocations_ holds indexes into
    // allocations_, and erasing an element would shift them.
    host.allocations_[found->second].freed = true;
    host.live_allocations_.erase(found);
    std::free(memory);
  }

  static void WriteConsole(const char* text, const CodeSite* site) {
    Host& host = Current();
    std::lock_guard lock(host.mutex_);
    // Counted before the records setting is looked at, so ConsoleLineCount is right even when no
    // line is kept.
    host.console_lines_ += 1;
    if (host.records_ != Records::Kept) return;
    ConsoleLine line;
    // Sets the line apart from the Logger channel, the only one LoggedTexts returns.
    line.channel = ConsoleLine::Channel::Platform;
    line.text = Text(text);
    if (site != nullptr) {
      line.file = Text(site->file);
      line.line = site->line;
    }
    host.console_.push_back(std::move(line));
  }

  static void LoggerWrite(const LoggerInterface* self, int32_t audience, const char* text,
                          std::size_t length, const CodeSite* site, int32_t write_meta) {
    Host& host = Current();
    std::lock_guard lock(host.mutex_);
    // A module can only have the right pointer from FindLogger, so any other address is a misuse
    // and nothing is written.
    if (self != &host.logger_) {
      host.misuses_.push_back("Logger.Write of a logger the host did not give");
      return;
    }
    // A null text of length 0 passes as an empty line; only a null with a length would make the
    // copy below read from nowhere.
    if (text == nullptr && length != 0) {
      host.misuses_.push_back("Logger.Write of a null text");
      return;
    }
    host.console_lines_ += 1;
    if (host.records_ != Records::Kept) return;
    ConsoleLine line;
    // The length decides how much is taken, so the text needs no terminator and may hold zero
    // bytes.
    line.text.assign(text, length);
    if (site != nullptr) {
      line.file = Text(site->file);
      line.line = site->line;
    }
    line.audience = audience;
    line.write_meta = write_meta;
    host.console_.push_back(std::move(line));
  }

  static const LoggerInterface* FindLogger(const char* id) {
    Host& host = Current();
    // The null test has to stand before strcmp, which must not be given a null pointer.
    if (!host.faults_.bind_logger || id == nullptr || std::strcmp(id, DEFAULT_LOGGER_ID) != 0)
      return nullptr;
    return &host.logger_;
  }

  // --- Ge ---
  static bool SubmitRegistration(int32_t api_version, int32_t plugin_type, int32_t id,
                                 const char* name, std::size_t name_length, const void* record,
                                 std::size_t record_size) {
    Host& host = Current();
    Registration registration;
    registration.api_version = api_version;
    registration.plugin_type = plugin_type;
    registration.id = id;
    if (name != nullptr) registration.name.assign(name, name_length);
      // Recorded before the checks, so a refused registration shows up among the calls as well. A
      // null name appears as an empty one.
      host.Record("Ge.SubmitRegistration", std::to_string(id) + " \"" + registration.name + "\"");
    if (name == nullptr && name_length != 0) {
      host.Misuse("SubmitRegistration of a null name");
      return false;
    }
    if (plugin_type != PLUGINTYPE_SHADER || record == nullptr) {
      host.Misuse("SubmitRegistration with a record that is no shader record");
      return false;
    }
    // A record of another size is refused before any of it is read but its size.
    const std::size_t built = record_size >= sizeof(std::size_t)
                                  ? static_cast<const NodeRegistrationRecord*>(record)->size
                                  : 0;
    // Both the size passed in and the size the record states must match the host's own. A record
    // too short to hold its size field counts as built with 0 and fails here.
    if (record_size != sizeof(ShaderRegistrationRecord) || built != record_size) {
      host.Misuse("SubmitRegistration with a shader record of " + std::to_string(record_size) +
                  " bytes, built with a size of " + std::to_string(built) + ", where one has " +
                  std::to_string(sizeof(ShaderRegistrationRecord)));
      return false;
    }
    // The exact size was checked above, so the copy stays within registration.record. The host
    // works on this copy from now on, not on the module's storage.
    std::memcpy(&registration.record, record, record_size);
    // The host calls every entry later, on any thread: a null one is refused now.
    if (const char* entry = NullEntry(registration.record)) {
      host.Misuse(std::string("SubmitRegistration with a record whose ") + entry + " is null");
      return false;
    }
    // Comes after the checks, so that a faulty record is still reported as a misuse when the host
    // is set to refuse registrations anyway.
    if (host.faults_.refuse_registration) return false;
    // Locked only here because Record and Misuse, called above, take the same mutex themselves.
    std::lock_guard lock(host.mutex_);
    host.registrations_.push_back(std::move(registration));
    return true;
  }

  static const void* FindLibrary(int32_t kind, int32_t id) {
    Host& host = Current();
    host.Record("Ge.FindLibrary", std::to_string(kind) + " " + std::to_string(id));
    // An unknown kind or id, or a library the faults withhold, is answered with null and is not
    // counted as a misuse.
    if (kind != REGISTRYTYPE_LIBRARY) return nullptr;
    if (id == DESCRIPTION_LIBRARY_ID && host.faults_.offer_description_library)
      return &host.description_library_;
    if (id == LAYER_LIBRARY_ID && host.faults_.offer_layer_library)
      return host.scene_.layer_library();
    return nullptr;
  }

  // The name of the first null entry of record; null when it has none.
  static const char* NullEntry(const ShaderRegistrationRecord& record) {
    const NodeRegistrationRecord& node = record.node;
    // The order here decides which name is reported: with TearDownNode and ComputeColor both null,
    // the result is "TearDownNode". An entry added to the record has to be added here too, or its
    // null goes unnoticed.
    const std::pair<const char*, bool> entries[] = {
        {"Allocate", node.Allocate != nullptr},
        {"Destroy", node.Destroy != nullptr},
        {"SetUpNode", node.SetUpNode != nullptr},
        {"TearDownNode", node.TearDownNode != nullptr},
        {"HandleNodeMessage", node.HandleNodeMessage != nullptr},
        {"HandleShaderMessage", record.HandleShaderMessage != nullptr},
        {"PrepareRender", record.PrepareRender != nullptr},
        {"FinishRender", record.FinishRender != nullptr},
        {"ComputeColor", record.ComputeColor != nullptr},
        {"QueryShaderInfo", record.QueryShaderInfo != nullptr},
        {"ComputeAlpha", record.ComputeAlpha != nullptr},
    };
    for (const auto& [entry, set] : entries)
      if (!set) return entry;
    return nullptr;
  }

  static bool BindDescription(int32_t id, const char* name, std::size_t length,
                              const HostResource* resource) {
    Host& host = Current();
    if (name == nullptr && length != 0) {
      host.Record("DescriptionLibrary.BindDescription", std::to_string(id) + " " + MISUSED);
      host.Misuse("DescriptionLibrary.BindDescription of a null name");
      return false;
    }
    // The name may come without a terminator, so the length bounds the copy. A null name gets here
    // only with length 0 and becomes an empty description.
    const std::string description(name != nullptr ? name : "", length);
    host.Record("DescriptionLibrary.BindDescription",
                std::to_string(id) + " " + description + (resource ? " resource" : " no resource"));
    {
      std::lock_guard lock(host.mutex_);
      // With refused_description_bindings at 2, the first two calls fail and the third goes on.
      // The block ends before LiveResource is called, which locks the mutex again.
      if (host.refused_bindings_ < host.faults_.refused_description_bindings) {
        host.refused_bindings_ += 1;
        return false;
      }
    }
    // Without resources the host binds the description later, from what it
    // loads itself; with them the description must be there.
    if (resource == nullptr) return true;
    // A dead handle is reported there and makes the binding fail, just as a description missing
    // from the resource does.
    const Resource* loaded = LiveResource(host, resource, "DescriptionLibrary.BindDescription");
    return loaded != nullptr && loaded->descriptions.count(description) != 0;
  }

  // --- Fn ---
  static void SetPath(HostFilename* name, std::string path) {
    // Trusts its caller that name is set up and live; the entries check that with LivePath first,
    // since contents is cast to a string below.
    Host& host = Current();
    std::lock_guard lock(host.mutex_);
    // The empty marker has no string to write to, so the first path gets a new one, owned by the
    // host. Later paths overwrite that string in place and contents keeps its address.
    if (name->contents == EMPTY_FILENAME) {
      auto* contents = new std::string;
      host.live_filenames_.insert(contents);
      name->contents = contents;
    }
    *static_cast<std::string*>(name->contents) = std::move(path);
  }

  static void FilenameInit(HostFilename* name) {
    Host& host = Current();
    host.Record("Fn.Init");
    if (name == nullptr) {
      host.Misuse("Fn.Init of a null file name");
      return;
    }
    // The old contents are not looked at, as the storage may never have been set. If they were a
    // string of this host, it stays in live_filenames_ until the host is destroyed.
    name->contents = EMPTY_FILENAME;
  }

  // The path a file name from the module holds: it must be set up by Fn.Init,
  // and its contents be the empty name's or made by this host and not freed.
  // Anything else, a null pointer included, is a misuse of entry, and nothing.
  static std::optional<std::string> LivePath(Host& host, const HostFilename* name,
                                             const char* entry) {
    std::lock_guard lock(host.mutex_);
    // contents is only compared as an address here. PathOf may read through it just because one of
    // the two tests has shown what it points to.
    if (name != nullptr &&
        (name->contents == EMPTY_FILENAME || host.live_filenames_.count(name->contents) != 0))
      return PathOf(*name);
    const char* what = " of a file name the host did not make or has freed";
    if (name == nullptr)
      what = " of a null file name";
    else if (name->contents == nullptr)
      what = " of a file name that Fn.Init did not set up";
    host.misuses_.push_back(std::string(entry) + what);
    return std::nullopt;
  }

  static void FilenameCopy(HostFilename* destination, const HostFilename* source) {
    Host& host = Current();
    const std::optional<std::string> path = LivePath(host, source, "Fn.Copy");
    host.Record("Fn.Copy", path.value_or(MISUSED));
    // The tests ask whether there is a path at all, so an empty one is copied too. The source was
    // copied out above, which makes copying a name onto itself work.
    if (path && LivePath(host, destination, "Fn.Copy")) SetPath(destination, *path);
  }

  static void FilenameFree(HostFilename* name) {
    Host& host = Current();
    const std::optional<std::string> path = LivePath(host, name, "Fn.Free");
    host.Record("Fn.Free", path.value_or(MISUSED));
    if (!path) return;
    std::lock_guard lock(host.mutex_);
    // An empty name owns no string, so freeing it, even repeatedly, changes nothing.
    if (name->contents == EMPTY_FILENAME) return;
    host.live_filenames_.erase(name->contents);
    // The string is kept until the host is destroyed, not deleted. Otherwise a new string could
    // get the same address, and a stale copy of this file name would pass for a live one.
    host.freed_filenames_.push_back(static_cast<std::string*>(name->contents));
    name->contents = EMPTY_FILENAME;
  }

  static void FilenameGetDirectory(const HostFilename* source, HostFilename* destination) {
    Host& host = Current();
    const std::optional<std::string> path = LivePath(host, source, "Fn.GetDirectory");
    host.Record("Fn.GetDirectory", path.value_or(MISUSED));
    if (!path || !LivePath(host, destination, "Fn.GetDirectory")) return;
    // Either slash ends a directory: "a/b/c.txt" gives "a/b", while "c.txt" and "/c.txt" both give
    // an empty path.
    const std::size_t cut = path->find_last_of("/\\");
    SetPath(destination, cut == std::string::npos ? std::string() : path->substr(0, cut));
  }

  static void FilenameAppend(HostFilename* name, const char* component) {
    Host& host = Current();
    std::optional<std::string> path = LivePath(host, name, "Fn.Append");
    host.Record("Fn.Append", path.value_or(MISUSED) + " + " + Text(component));
    if (!path) return;
    if (component == nullptr) {
      host.Misuse("Fn.Append of a null component");
      return;
    }
    // "a/b" and "c" become "a/b/c", "a/" and "c" become "a/c", and an empty path takes "c" without
    // a leading slash, which would have made it absolute.
    if (!path->empty() && path->back() != '/' && path->back() != '\\') *path += '/';
    SetPath(name, *path + component);
  }

  // --- Lr ---
  // The resources behind a handle from the module; null, and a misuse of
  // entry, when the host did not give it or has freed it.
  static const Resource* LiveResource(Host& host, const HostResource* handle, const char* entry) {
    std::lock_guard lock(host.mutex_);
    // The pointer is used after the lock is gone. That holds because a freed resource is not
    // deleted before the host itself is.
    if (host.live_resources_.count(handle) != 0) return reinterpret_cast<const Resource*>(handle);
    host.misuses_.push_back(std::string(entry) +
                            (handle == nullptr ? " of a null resource"
                                               : " of a resource the host did not give or has freed"));
    return nullptr;
  }

  static HostResource* LoadResource(const HostFilename* folder) {
    Host& host = Current();
    const std::optional<std::string> path = LivePath(host, folder, "Lr.LoadResource");
    host.Record("Lr.LoadResource", path.value_or(MISUSED));
    if (!path || host.faults_.unloadable_resources) return nullptr;
    // The file is read without the lock, so other threads' calls need not wait for the disk.
    std::optional<ResourceFile> file =
        ReadResourceFile(std::filesystem::path(*path) / RESOURCE_FILE);
    if (!file) return nullptr;
    // The host owns the resource: it sits in live_resources_, later perhaps in freed_resources_,
    // and the destructor deletes it from there. The module's handle is simply its address.
    auto* resource = new Resource{std::move(*file)};
    std::lock_guard lock(host.mutex_);
    host.live_resources_.insert(resource);
    return reinterpret_cast<HostResource*>(resource);
  }

  static const char* GetString(const HostResource* resource, int32_t id) {
    Host& host = Current();
    host.Record("Lr.GetString", std::to_string(id));
    const Resource* loaded = LiveResource(host, resource, "Lr.GetString");
    if (loaded == nullptr) return nullptr;
    const auto found = loaded->strings.find(id);
    // The text belongs to the resource and stays readable until the host is destroyed, even after
    // Lr.FreeResource. An unknown id gives null without a misuse.
    return found != loaded->strings.end() ? found->second.c_str() : nullptr;
  }

  static void FreeResource(HostResource* resource) {
    Host& host = Current();
    host.Record("Lr.FreeResource");
    if (resource == nullptr) return;
    auto* loaded = reinterpret_cast<Resource*>(resource);
    std::lock_guard lock(host.mutex_);
    // Erasing also tells whether the handle was live, so a second free of the same handle is
    // caught. The pointer is not read through before that.
    if (host.live_resources_.erase(loaded) == 0) {
      host.misuses_.push_back("Lr.FreeResource of a resource the host did not give or has freed");
      return;
    }
    // Kept for the same reason as a freed file name: its address must not come back as a new
    // handle.
    host.freed_resources_.push_back(loaded);
  }
};

// The scene's callbacks capture this, and the module is given pointers to members such as table_
// and kernel_. The host therefore has to stay at one address while either is in use.
Host::Host(Faults faults, Records records)
    : faults_(faults),
      records_(records),
      scene_([this](std::string name,
                    std::string detail) { Record(std::move(name), std::move(detail)); },
             [this](std::string what) { Misuse(std::move(what)); }, faults.withheld_layer_entry) {
  g_current = this;
  // Must be set before Load, because SetPath reads contents to decide whether to make a string.
  module_filename_.contents = EMPTY_FILENAME;

  // These tables are filled by position, so the order of the functions must follow the order of
  // the fields in each table's type.
  system_ = {&Entries::AllocClear, &Entries::Free, &Entries::WriteConsole};
  logger_ = {&Entries::LoggerWrite};
  kernel_ = {faults_.bind_system ? &system_ : nullptr, &Entries::FindLogger};
  ge_ = {&Entries::SubmitRegistration, &Entries::FindLibrary, &Scene::CurrentDocument};
  fn_ = {&Entries::FilenameInit, &Entries::FilenameCopy, &Entries::FilenameFree,
         &Entries::FilenameGetDirectory, &Entries::FilenameAppend};
  lr_ = {&Entries::LoadResource, &Entries::GetString, &Entries::FreeResource};
  description_library_ = {sizeof(DescriptionLibrary), &Entries::BindDescription};

  table_.version = faults_.interface_version;
  // Chooses the table by the type of the slot, not by its name. A type that has no branch of its
  // own gets the shared unused_, so its slot is not null.
  const auto served = [this](auto*& slot) {
    using Table = std::remove_const_t<std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>>;
    if constexpr (std::is_same_v<Table, C4DOS_Ge>) slot = &ge_;
    else if constexpr (std::is_same_v<Table, C4DOS_Fn>) slot = &fn_;
    else if constexpr (std::is_same_v<Table, C4DOS_Lr>) slot = &lr_;
    else if constexpr (std::is_same_v<Table, C4DOS_At>) slot = scene_.at();
    else if constexpr (std::is_same_v<Table, C4DOS_Mt>) slot = scene_.mt();
    else if constexpr (std::is_same_v<Table, C4DOS_Ba>) slot = scene_.ba();
    else if constexpr (std::is_same_v<Table, C4DOS_Gd>) slot = scene_.gd();
    else if constexpr (std::is_same_v<Table, C4DOS_Ln>) slot = scene_.ln();
    else slot = &unused_;
  };
  int index = 0;
// Every slot raises index, whether or not it is the one to blank. With null_sub_table at 2 the
// third slot of the list becomes null; a number outside the list blanks none.
#define SERVE_SUB_TABLE(name, type)                                   \
  served(table_.name);                                                \
  if (index++ == faults_.null_sub_table) table_.name = nullptr;
  HOST_SUB_TABLES(SERVE_SUB_TABLE)
#undef SERVE_SUB_TABLE
}

Host::~Host() {
  // Closing the library can run the module's own destructors, which may still call the host, so
  // g_current and the records must be intact here.
  Unload();
  // Goes through g_current and moves the path's string into freed_filenames_, so it has to run
  // before the loops below delete what is in there.
  Entries::FilenameFree(&module_filename_);
  for (const void* resource : live_resources_) delete static_cast<const Resource*>(resource);
  for (const void* resource : freed_resources_) delete static_cast<const Resource*>(resource);
  for (const void* contents : live_filenames_) delete static_cast<const std::string*>(contents);
  for (const void* contents : freed_filenames_) delete static_cast<const std::string*>(contents);
  // Memory of a module that was never ended: it is still the module's, and
  // nobody else can give it back. Reported leaks stay allocated.
  for (const auto& [address, index] : live_allocations_) std::free(const_cast<void*>(address));
  g_current = nullptr;
}

bool Host::Load(const std::filesystem::path& module_file, std::string& error) {
  Unload();
  // Reset only after Unload, which still needs the previous module's count to decide about leaks.
  attachments_ = 0;
  if (!library_.Open(module_file, error)) return false;
  entry_ = reinterpret_cast<ModuleEntry>(library_.Symbol(MODULE_ENTRY_NAME));
  module_info_ = static_cast<ModuleInfo*>(library_.Symbol(MODULE_INFO_NAME));
  if (entry_ == nullptr || module_info_ == nullptr) {
    error = std::string("it exports no ") + (entry_ == nullptr ? MODULE_ENTRY_NAME : MODULE_INFO_NAME);
    Unload();
    return false;
  }
  BindKernel(*module_info_);
  {
    // ReadDeclarations appends to misuses_, hence the lock. The block closes before SetPath, which
    // takes the lock itself.
    std::lock_guard lock(mutex_);
    declarations_ = ReadDeclarations(*module_info_, misuses_);
  }
  Entries::SetPath(&module_filename_, module_file.string());
  return true;
}

void Host::Unload() {
  // Remembered now because entry_ is cleared before the leak check.
  const bool loaded = entry_ != nullptr;
  // Closed before leaks are looked for, so memory that the module frees while it is unloaded does
  // not count as lost.
  library_.Close();
  entry_ = nullptr;
  module_info_ = nullptr;
  // With an attachment still open the memory stays in live_allocations_ and is not reported. A
  // module that was loaded but never attached has a count of 0 and is checked.
  if (!loaded || attachments_ != 0) return;
  // After the last end the module holds nothing: what it still has is lost.
  std::lock_guard lock(mutex_);
  for (const auto& [address, index] : live_allocations_) {
    const Allocation& allocation = allocations_[index];
    misuses_.push_back("leak of " + std::to_string(allocation.size) + " bytes from " +
                       allocation.file + ":" + std::to_string(allocation.line) +
                       (allocation.class_name.empty() ? "" : " (" + allocation.class_name + ")"));
    leaks_.push_back(const_cast<void*>(address));
  }
  // The addresses now belong to leaks_. Left here, they would be reported again by the next Unload
  // or freed by the destructor.
  live_allocations_.clear();
}

void Host::FreeLeaks() {
  std::lock_guard lock(mutex_);
  // Nothing else releases reported leaks; if this is not called they outlast the host. Clearing
  // the list keeps a second call from freeing them twice.
  for (void* memory : leaks_) std::free(memory);
  leaks_.clear();
}

void Host::BindKernel(ModuleInfo& info) { info.kernel = &kernel_; }

int32_t Host::Main(int32_t action, void* p1, void* p2, void* p3) {
  if (entry_ == nullptr) return MAIN_RESULT_FALSE;
  // Counted before the module answers, so even an attach that fails needs its End. After two
  // attaches and one end the count is 1, and Unload reports no leaks.
  if (action == MAIN_ACTION_ATTACH) attachments_ += 1;
  // Stops at 0, though a surplus End still reaches the module.
  if (action == MAIN_ACTION_END && attachments_ > 0) attachments_ -= 1;
  return entry_(action, p1, p2, p3);
}

int32_t Host::Attach() { return Main(MAIN_ACTION_ATTACH, &table_, nullptr, &module_filename_); }
int32_t Host::Start() { return Main(MAIN_ACTION_START, nullptr, nullptr, nullptr); }
int32_t Host::End() { return Main(MAIN_ACTION_END, nullptr, nullptr, nullptr); }

int32_t Host::Message(int32_t id, void* data) {
  // The id travels as a pointer; going through intptr_t gives it a pointer's width before the
  // cast.
  return Main(MAIN_ACTION_MESSAGE, reinterpret_cast<void*>(static_cast<intptr_t>(id)), data,
              nullptr);
}

bool Host::StartUp() {
  // Each result is stored first, so all three steps run in this order even when an earlier one
  // fails. A single && chain of the calls would stop at the first failure.
  const bool attached = Attach() == MAIN_RESULT_OK;
  const bool loaded = Message(RESOURCE_LOAD_MESSAGE) == MAIN_RESULT_OK;
  const bool started = Start() == MAIN_RESULT_OK;
  return attached && loaded && started;
}

std::vector<std::string> Host::LoggedTexts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const ConsoleLine& line : console_)
    if (line.channel == ConsoleLine::Channel::Logger) texts.push_back(line.text);
  return texts;
}

std::size_t Host::CallCount() const {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  // Sums the counters and not calls_, which stays empty when records are not kept.
  for (const auto& [name, calls] : call_counts_) count += calls;
  return count;
}

std::size_t Host::CallCount(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const auto found = call_counts_.find(name);
  return found != call_counts_.end() ? found->second : 0;
}

std::size_t Host::ConsoleLineCount() const {
  std::lock_guard lock(mutex_);
  return console_lines_;
}

std::size_t Host::LiveAllocations() const {
  std::lock_guard lock(mutex_);
  return live_allocations_.size();
}

NodeHandler* Host::CreateInstance(const Registration& registration) {
  Record("Record.Allocate");
  // Called without the lock, because the module's Allocate may call AllocClear, which needs it.
  NodeHandler* instance = registration.record.node.Allocate();
  if (instance == nullptr) return nullptr;
  std::lock_guard lock(mutex_);
  // insert fails when the address is already in the set: the module gave out one object twice, and
  // the caller gets null for it.
  if (live_instances_.insert(instance).second) return instance;
  misuses_.push_back("Allocate gave an instance that is live already");
  return nullptr;
}

void Host::DestroyInstance(const Registration& registration, NodeHandler* instance) {
  Record("Record.Destroy");
  if (instance != nullptr) {
    std::lock_guard lock(mutex_);
    // An instance that is not live never reaches the module's Destroy. A null one skips this check
    // and is passed on.
    if (live_instances_.erase(instance) == 0) {
      misuses_.push_back("Destroy of an instance that Allocate did not give or that was destroyed");
      return;
    }
  }
  // Runs after the instance has left the set and the lock is released. The module may call Free in
  // here, and once it does, another Allocate may rightly return the same address.
  registration.record.node.Destroy(instance);
}

std::string Host::PathOf(const HostFilename& name) {
  // Both values have no string behind them and must be caught before the cast. Any other contents
  // must be known to be live; this is not checked here.
  if (name.contents == nullptr || name.contents == EMPTY_FILENAME) return std::string();
  return *static_cast<const std::string*>(name.contents);
}

void Host::Record(std::string name, std::string detail) {
  std::lock_guard lock(mutex_);
  // The name is copied into the map as a key first, as the next line may move it away.
  call_counts_[name] += 1;
  if (records_ == Records::Kept) calls_.push_back({std::move(name), std::move(detail)});
}

void Host::Misuse(std::string what) {
  std::lock_guard lock(mutex_);
  // Code that already holds mutex_ adds to misuses_ directly instead of calling this.
  misuses_.push_back(std::move(what));
}

}  // namespace vorlisk_host
