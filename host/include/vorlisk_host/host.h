// The stand-in host: loads a plug-in module as the host application does,
// serves it the kernel's services and the host function table, keeps its
// registrations and its console, and records every call the module makes
// into it. It can be told to fail in the ways a real host can.
//
// One Host at a time per process: the C entries it hands to the module find
// it through a process-wide pointer. Its records may be written from any
// thread the module calls it on; read them while no call is running.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host_interface/entry.h"
#include "host_interface/host_table.h"
#include "host_interface/kernel.h"
#include "host_interface/libraries.h"
#include "host_interface/registration.h"
#include "vorlisk_host/kernel.h"
#include "vorlisk_host/module_library.h"
#include "vorlisk_host/scene.h"

namespace vorlisk_host {

inline constexpr int32_t HOST_INTERFACE_VERSION = 2024500;

// What the host withholds or refuses. The defaults make a host that serves
// everything.
struct Faults {
  int32_t interface_version = HOST_INTERFACE_VERSION;
  // Index (0 for Ge .. 36 for FL) of a sub-table handed over as null; -1: none.
  int null_sub_table = -1;
  // The Nth allocation (1-based) and refused_allocations - 1 after it get no
  // memory; 0: none. The default refuses every allocation from the Nth on.
  std::size_t fail_allocations_from = 0;
  std::size_t refused_allocations = SIZE_MAX;
  bool bind_system = true;
  bool bind_logger = true;
  bool offer_description_library = true;
  // The description library answers false to this many bindings, then binds.
  std::size_t refused_description_bindings = 0;
  bool refuse_registration = false;
  // The resource loader answers null for every folder.
  bool unloadable_resources = false;
  bool offer_layer_library = true;
  // The entry of the layer library that is null.
  LayerEntry withheld_layer_entry = LayerEntry::None;
};

// What the host keeps of the module's calls and of its console lines. It
// counts them either way: a host that only counts serves a long benchmark in
// flat memory, and its calls() and console() stay empty.
enum class Records { Kept, Counted };

// One line of the console: from the default logger, or from the platform
// console below it (critical diagnostics and the formatting fallback).
struct ConsoleLine {
  enum class Channel { Logger, Platform };
  Channel channel = Channel::Logger;
  std::string text;
  std::string file;
  int32_t line = 0;
  int32_t audience = 0;
  int32_t write_meta = 0;
};

struct Allocation {
  const void* address = nullptr;
  std::size_t size = 0;
  std::string file;
  int32_t line = 0;
  std::string class_name;
  bool freed = false;
};

struct Registration {
  int32_t api_version = 0;
  int32_t plugin_type = 0;
  int32_t id = 0;
  std::string name;
  ShaderRegistrationRecord record{};  // the submitted record, copied
};

// A call the module made into the host: the sub-table or library and entry
// ("Fn.Copy", "Lr.LoadResource"), and what it was asked, as text.
struct Call {
  std::string name;
  std::string detail;
};

class Host {
 public:
  explicit Host(Faults faults = {}, Records records = Records::Kept);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Loads the module file, finds its entry and g_maxon, and binds the
  // kernel's services into g_maxon. false, with error set, when the file
  // cannot be loaded or lacks either export.
  bool Load(const std::filesystem::path& module_file, std::string& error);
  // Unloads the module; the records stay. When the host's attachments have
  // all been ended, every allocation of the module still live is a leak: it
  // is recorded as a misuse and left allocated, so that a leak checker finds
  // it too.
  void Unload();
  // Frees the memory of the leaks reported so far, for a test that leaks on
  // purpose.
  void FreeLeaks();

  // c4d_main as the host calls it; MAIN_RESULT_FALSE while nothing is loaded.
  int32_t Main(int32_t action, void* p1, void* p2, void* p3);
  // MAIN_ACTION_ATTACH with the host's table and the module file's path.
  int32_t Attach();
  int32_t Start();
  int32_t End();
  int32_t Message(int32_t id, void* data = nullptr);
  // The host's normal start: attach, RESOURCE_LOAD_MESSAGE, start. true when
  // all three answered MAIN_RESULT_OK.
  bool StartUp();

  // The module's exported data object; null while nothing is loaded.
  ModuleInfo* module_info() const { return module_info_; }
  const HostFunctionTable& table() const { return table_; }
  // What the loaded module declared, read by Load; kept after Unload.
  const Declarations& declarations() const { return declarations_; }
  // The module file's path, as the host hands it over at the attachment.
  HostFilename& module_filename() { return module_filename_; }
  // Binds this host's kernel services into info, as Load does for a module.
  void BindKernel(ModuleInfo& info);

  const std::vector<ConsoleLine>& console() const { return console_; }
  // The texts of the logger's lines, in order.
  std::vector<std::string> LoggedTexts() const;
  const std::vector<Call>& calls() const { return calls_; }
  // The calls made, all of them or those of that name.
  std::size_t CallCount() const;
  std::size_t CallCount(std::string_view name) const;
  // The lines written to the console, on either channel.
  std::size_t ConsoleLineCount() const;
  const std::vector<Allocation>& allocations() const { return allocations_; }
  std::size_t LiveAllocations() const;
  const std::vector<Registration>& registrations() const { return registrations_; }
  // Misuses of the host's services: a handle the host did not give or has
  // freed, a file name that Fn.Init did not set up, a null where the
  // interface wants a value, a registration record with a null entry, a leak
  // after the last end, ... A misused call never follows what it was handed:
  // where it cannot go on, it answers null, false or nothing. Empty when the
  // module used the services as documented.
  const std::vector<std::string>& misuses() const { return misuses_; }
  // File names and resources whose contents the host has made and not freed.
  std::size_t LiveFilenames() const { return live_filenames_.size(); }
  std::size_t LiveResources() const { return live_resources_.size(); }

  // A new instance through the registration's record; null when it made none,
  // or when it gave one that is live already (a misuse).
  NodeHandler* CreateInstance(const Registration& registration);
  // Destroys an instance of CreateInstance through the record; null is handed
  // on. Any other instance is a misuse and is not handed on.
  void DestroyInstance(const Registration& registration, NodeHandler* instance);

  // The scene the host serves to the module.
  Scene& scene() { return scene_; }

  // The path held by a file name that Fn.Init set up, for a test to read.
  static std::string PathOf(const HostFilename& name);

 private:
  struct Resource;
  struct Entries;
  friend struct Entries;

  void Record(std::string name, std::string detail = {});
  void Misuse(std::string what);

  Faults faults_;
  Records records_;
  ModuleLibrary library_;
  ModuleEntry entry_ = nullptr;
  ModuleInfo* module_info_ = nullptr;
  Declarations declarations_;

  SystemInterface system_{};
  LoggerInterface logger_{};
  KernelInterface kernel_{};
  C4DOS_Ge ge_{};
  C4DOS_Fn fn_{};
  C4DOS_Lr lr_{};
  C4DOS_Unused unused_{};
  DescriptionLibrary description_library_{};
  HostFunctionTable table_{};
  HostFilename module_filename_{};
  // MAIN_ACTION_ATTACH calls minus MAIN_ACTION_END calls, never below 0.
  int attachments_ = 0;
  Scene scene_;

  mutable std::mutex mutex_;  // guards the records below
  std::vector<ConsoleLine> console_;
  std::vector<Call> calls_;
  std::map<std::string, std::size_t, std::less<>> call_counts_;  // name -> calls
  std::size_t console_lines_ = 0;
  std::vector<Allocation> allocations_;
  std::map<const void*, std::size_t> live_allocations_;  // address -> index in allocations_
  std::size_t allocation_requests_ = 0;
  std::vector<void*> leaks_;  // reported at Unload; never freed but by FreeLeaks
  std::size_t refused_bindings_ = 0;
  std::vector<Registration> registrations_;
  std::vector<std::string> misuses_;
  std::set<const void*> live_filenames_;
  std::set<const void*> live_resources_;
  // What the module freed is kept until the host goes, so that no later
  // handle gets its address and a stale handle is always told from a live one.
  std::vector<const void*> freed_filenames_;
  std::vector<const void*> freed_resources_;
  std::set<const void*> live_instances_;
};

}  // namespace vorlisk_host
