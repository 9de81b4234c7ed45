/*
 * Passes log text with its audience, meta value and source location to the kernel's default
 * logger, which is looked up anew for each write. Text is dropped silently when there is no such
 * logger. FormatXArgs prepares a message with one number in it, and LogFormatted logs that result
 * or reports on the console that there is none.
 */
#include "maxon/logger.h"

#include <charconv>
#include <cstring>

namespace maxon {
namespace {

const LoggerInterface* DefaultLogger() {
  const KernelInterface* kernel = g_maxon.kernel;
  if (kernel == nullptr || kernel->FindLogger == nullptr) return nullptr;
  return kernel->FindLogger(DEFAULT_LOGGER_ID);
}

void Write(TARGETAUDIENCE audience, WRITEMETA meta, const Char* text, Int length,
           maxon::SourceLocation where) {
  const LoggerInterface* logger = DefaultLogger();
  if (logger == nullptr || logger->Write == nullptr) return;
  // Lives on this stack frame, so the pointer handed to the logger is good only during the call.
  const CodeSite site = Here(nullptr, where);
  logger->Write(logger, static_cast<Int32>(audience), text, static_cast<UInt>(length), &site,
                static_cast<Int32>(meta));
}

}  // namespace

void LogString(TARGETAUDIENCE audience, WRITEMETA meta, const String& text,
               maxon::SourceLocation where) {
  Write(audience, meta, text.GetCString(), text.GetLength(), where);
}

void LogText(TARGETAUDIENCE audience, WRITEMETA meta, const Char* text,
             maxon::SourceLocation where) {
  Write(audience, meta, text, static_cast<Int>(std::strlen(text)), where);
}

void LogFormatted(TARGETAUDIENCE audience, WRITEMETA meta, std::optional<String> formatted,
                  maxon::SourceLocation where) {
  if (formatted.has_value()) {
    LogString(audience, meta, *formatted, where);
    // Gives up the text's reference here instead of when the parameter is destroyed.
    formatted.reset();
  } else {
    WriteConsole("Console output failed", Here(nullptr, where));
  }
}

std::optional<String> FormatXArgs(const Char* format, Int32 value, maxon::SourceLocation where) {
  // Locale-free and without the C library's printf: "-2147483648" fits.
  Char number[16];
  const Char* numberEnd = std::to_chars(number, number + sizeof number, value).ptr;
  const Char* placeholder = std::strchr(format, '@');
  const UInt formatLength = std::strlen(format);
  // Only the first '@' is replaced: "n=@!" with 42 has before 2, inserted 2 and after 1, giving
  // the 5 bytes "n=42!". Without an '@' the format is copied unchanged.
  const UInt before = placeholder != nullptr ? static_cast<UInt>(placeholder - format) : formatLength;
  const UInt after = placeholder != nullptr ? formatLength - before - 1 : 0;

  // Small enough for every format of the module; longer ones are refused.
  Char text[256];
  const UInt inserted = placeholder != nullptr ? static_cast<UInt>(numberEnd - number) : 0;
  // Checked before any copying; the longest result is 255 bytes.
  if (before + inserted + after >= sizeof text) return std::nullopt;
  std::memcpy(text, format, before);
  std::memcpy(text + before, number, inserted);
  if (placeholder != nullptr) std::memcpy(text + before + inserted, placeholder + 1, after);
  const UInt length = before + inserted + after;

  String result;
  // Fails when no memory can be had or the bytes are not valid UTF-8.
  if (!result.SetCString(text, static_cast<Int>(length), StringDecodings::Utf8(), where))
    return std::nullopt;
  return result;
}

}  // namespace maxon
