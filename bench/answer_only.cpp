// A module that only answers: c4d_main gives every action the answer that a
// working module gives and does nothing else, and g_maxon declares no module.
// What a host pays for any module's life, and what any module file weighs.
#include "host_interface.h"

#if defined(_WIN32)
#define ANSWER_ONLY_EXPORT __declspec(dllexport)
#else
#define ANSWER_ONLY_EXPORT __attribute__((visibility("default")))
#endif

namespace {

constexpr int32_t ATTACH = 1;
constexpr int32_t START = 2;
constexpr int32_t END = 3;
constexpr int32_t QUERY = 4;
constexpr int32_t MESSAGE = 6;

constexpr int32_t RESULT_OK = 1;
constexpr int32_t RESULT_FALSE = -1;
constexpr int32_t QUERY_ANSWER = 5;

}  // namespace

extern "C" {

// The host binds its kernel into it after loading.
ANSWER_ONLY_EXPORT ModuleInfo g_maxon = {2023904, 2024500, nullptr, {nullptr, 0}, nullptr, nullptr};

ANSWER_ONLY_EXPORT int32_t c4d_main(int32_t action, void* p1, void*, void*) {
  switch (action) {
    case ATTACH:
    case START:
    case END:
      return RESULT_OK;
    case QUERY:
      return QUERY_ANSWER;
    case MESSAGE: {
      // Messages 0 and 1 are answered true, every other false.
      const auto message = reinterpret_cast<intptr_t>(p1);
      return message == 0 || message == 1 ? RESULT_OK : RESULT_FALSE;
    }
    default:
      return RESULT_FALSE;
  }
}

}  // extern "C"
