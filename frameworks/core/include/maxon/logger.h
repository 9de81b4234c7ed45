// Console output through the kernel's default logger. Every form writes one
// message with the code site of its caller, adds no prefix or newline, and
// drops the message without a trace when no default logger (or one without
// Write) is bound.
#pragma once

#include <optional>
#include "maxon/string.h"
#include "maxon/types.h"

namespace maxon {

// The id under which the kernel registers the default logger.
inline constexpr const Char* DEFAULT_LOGGER_ID = "net.maxon.core.logger.default";

enum class TARGETAUDIENCE : Int32 {
  ALL = 14,
};

enum class WRITEMETA : Int32 {
  DEFAULT = 1,
};

// Writes text.
void LogString(TARGETAUDIENCE audience, WRITEMETA meta, const String& text,
               maxon::SourceLocation where = maxon::SourceLocation::Current());

// Writes a NUL-terminated text; allocates nothing.
void LogText(TARGETAUDIENCE audience, WRITEMETA meta, const Char* text,
             maxon::SourceLocation where = maxon::SourceLocation::Current());

// Writes a string made by FormatXArgs and frees it. Without a string (it could
// not be made) the fixed line "Console output failed" goes straight to the
// platform console instead.
void LogFormatted(TARGETAUDIENCE audience, WRITEMETA meta, std::optional<String> formatted,
                  maxon::SourceLocation where = maxon::SourceLocation::Current());

// The format text with its first "@" replaced by the decimal text of value;
// the rest stays unchanged. Nothing when the string cannot be made.
std::optional<String> FormatXArgs(const Char* format, Int32 value,
                                  maxon::SourceLocation where = maxon::SourceLocation::Current());

}  // namespace maxon
