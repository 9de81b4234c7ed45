// Text from outside the host (names in a scene, keys, paths, what a module
// declares or writes) as it may be shown on a terminal: nothing in it can end a line,
// move the cursor, reorder what is shown or hide a byte.
//
// Printable ASCII and valid UTF-8 stay as they are; a backslash is doubled.
// \n, \t and \r are written so; every other control byte and every byte that
// is not part of valid UTF-8 becomes \xHH; C1 controls, the line and
// paragraph separators and the bidirectional formatting characters become
// \uHHHH.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vorlisk_host {

// The most bytes of input that an error message quotes at one place.
inline constexpr std::size_t QUOTE_LIMIT = 40;

// text, escaped.
std::string Escaped(std::string_view text);

// text escaped between double quotes, with a double quote escaped too. Of a
// text longer than limit bytes only the characters within the first limit
// bytes are shown, followed by the text's size: "abc"... (1048576 bytes).
std::string Quoted(std::string_view text, std::size_t limit = std::string_view::npos);

// path as UTF-8, escaped; on Windows its separators, backslashes, are
// shown as they are.
std::string ShownPath(const std::filesystem::path& path);

}  // namespace vorlisk_host
