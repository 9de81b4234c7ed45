// A module that only answers: c4d_main gives every action the answer that a
// working module gives and does nothing else, and g_maxon declares no module.
// What a host pays for any module's life, and what any module file weighs.
#include "host_interface/entities.h"
#include "host_interface/entry.h"

#if defined(_WIN32)
#define ANSWER_ONLY_EXPORT __declspec(dllexport)
#else
#define ANSWER_ONLY_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// The host binds its kernel into it after loading.
ANSWER_ONLY_EXPORT ModuleInfo g_maxon = {2023904, 2024500, nullptr, {nullptr, 0}, nullptr, nullptr};

ANSWER_ONLY_EXPORT int32_t c4d_main(int32_t action, void* p1, void*, void*) {
  switch (action) {
    case MAIN_ACTION_ATTACH:
    case MAIN_ACTION_START:
    case MAIN_ACTION_END:
      return MAIN_RESULT_OK;
    case MAIN_ACTION_QUERY:
      return MAIN_QUERY_ANSWER;
    case MAIN_ACTION_MESSAGE: {
      // The messages a module knows are answered true, every other false.
      const auto message = static_cast<int32_t>(reinterpret_cast<intptr_t>(p1));
      return message == EMPTY_MESSAGE || message == RESOURCE_LOAD_MESSAGE ? MAIN_RESULT_OK
                                                                          : MAIN_RESULT_FALSE;
    }
    default:
      return MAIN_RESULT_FALSE;
  }
}

}  // extern "C"
