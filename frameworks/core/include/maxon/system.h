// The system interface that the host's kernel binds before the first
// c4d_main: the allocator and the platform console.
#pragma once

#include <new>
#include "host_interface/entities.h"
#include "host_interface/kernel.h"
#include "maxon/types.h"

// The library's exported data object. Zero when the library is mapped; the
// frameworks construct it while the library loads and the host's kernel binds
// its services into it afterwards.
extern "C" ModuleInfo g_maxon;

namespace maxon {

// The place of a call in the module's source. As a default argument,
// `SourceLocation where = SourceLocation::Current()` names the caller's file
// and line. The file text lives as long as the module.
struct SourceLocation {
  static constexpr SourceLocation Current(const Char* file = __builtin_FILE(),
                                          Int32 line = __builtin_LINE()) {
    return SourceLocation{file, line};
  }
  const Char* file;
  Int32 line;
};

// The code site of the caller, optionally naming the class being allocated.
inline CodeSite Here(const char* className = nullptr,
                     SourceLocation where = SourceLocation::Current()) {
  return CodeSite{where.file, where.line, className};
}

// The function's own signature, which names T: a class-name text that lives as
// long as the module.
template <typename T>
const char* PrivateGetClassName() {
  return __PRETTY_FUNCTION__;
}

// Zero-filled memory from the system allocator, or null when none is left or
// no allocator is bound (also one that lacks AllocClear or Free: memory that
// could not be given back is never taken). [any-thread]
void* AllocClear(Int size, const CodeSite& site);

// Gives memory from AllocClear back; null is ignored. [any-thread]
void Free(void* memory);

// A new T, constructed in zero-filled memory from AllocClear, which records
// the caller's code site and T's class name; null (no constructor run) when
// no memory was left. DeleteObj destroys it. [any-thread]
template <typename T>
T* NewObj(SourceLocation where = SourceLocation::Current()) {
  void* memory = AllocClear(static_cast<Int>(sizeof(T)), Here(PrivateGetClassName<T>(), where));
  return memory != nullptr ? new (memory) T : nullptr;
}

// Runs destroy on memory, then gives the memory back to the allocator.
void PrivateFreeWithDestructor(void* memory, void (*destroy)(void* memory));

// Destroys an object made in memory from AllocClear and frees the memory.
template <typename T>
void DeleteObj(T* object) {
  PrivateFreeWithDestructor(object, [](void* memory) { static_cast<T*>(memory)->~T(); });
}

// Writes to the platform's own console, below every logger. Dropped when no
// system interface, or one without WriteConsole, is bound. [any-thread]
void WriteConsole(const char* text, const CodeSite& site);

}  // namespace maxon
