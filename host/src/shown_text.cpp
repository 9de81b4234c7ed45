#include "vorlisk_host/shown_text.h"

#include <cstdint>
#include <cstdio>

namespace vorlisk_host {
namespace {

// The length of the valid UTF-8 sequence of two to four bytes at the start of
// text, with its code point; 0 when there is none.
std::size_t Utf8Sequence(std::string_view text, uint32_t& code_point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte, which excludes
  unsigned char high = 0xBF;  // overlong forms, surrogates and values past U+10FFFF
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  return length;
}

// Characters that a terminal acts on or that change the order of what it
// shows, though they are valid UTF-8.
bool Hidden(uint32_t code_point) {
  return (code_point >= 0x80 && code_point <= 0x9F) || code_point == 0x061C ||
         code_point == 0x200E || code_point == 0x200F ||
         (code_point >= 0x2028 && code_point <= 0x202E) ||
         (code_point >= 0x2066 && code_point <= 0x2069);
}

// Appends the escaped characters that lie within the first limit bytes of
// text to out; the number of bytes of text they took.
std::size_t Escape(std::string_view text, bool quoted, std::size_t limit, std::string& out) {
  std::size_t at = 0;
  while (at < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    uint32_t code_point = 0;
    const std::size_t sequence = byte < 0x80 ? 1 : Utf8Sequence(text.substr(at), code_point);
    const std::size_t taken = sequence == 0 ? 1 : sequence;
    if (taken > limit - at) break;
    char escape[11];
    if (byte == '\\' || (quoted && byte == '"')) {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (sequence == 0 || byte < 0x20 || byte == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    } else if (sequence > 1 && Hidden(code_point)) {
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code_point));
      out += escape;
    } else {
      out.append(text.substr(at, taken));
    }
    at += taken;
  }
  return at;
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  Escape(text, false, text.size(), out);
  return out;
}

std::string Quoted(std::string_view text, std::size_t limit) {
  std::string out = "\"";
  const std::size_t shown = Escape(text, true, limit, out);
  out += '"';
  if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::string ShownPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
#if defined(_WIN32)
  // The backslash is the separator here and never part of a name.
  std::string shown;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\\', start)) != std::string_view::npos; start = end + 1)
    shown += Escaped(bytes.substr(start, end - start)) + '\\';
  return shown + Escaped(bytes.substr(start));
#else
  return Escaped(bytes);
#endif
}

}  // namespace vorlisk_host
