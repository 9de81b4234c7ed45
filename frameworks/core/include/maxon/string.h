// The frameworks' reference-counted string. Its text lives in one text object
// from the system allocator, shared by every copy; a string without a text
// object is the empty string.
#pragma once

#include "maxon/system.h"
#include "maxon/types.h"

namespace maxon {

// Turns bytes of one encoding into the string's UTF-8 text.
struct StringDecoding {
  // Writes the decoded text of count bytes to out (at most count bytes), sets
  // written and answers true; false when the bytes are not valid input.
  Bool (*decode)(const Char* text, Int count, Char* out, Int& written);
};

namespace StringDecodings {
// The UTF-8 decoding: valid UTF-8 is taken as it is, anything else refused.
const StringDecoding& Utf8();
}  // namespace StringDecodings

class StringInterface;

class String {
 public:
  String() = default;
  String(const String& other);
  String(String&& other) noexcept;
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  ~String();

  // Replaces the text with count bytes of text (count -1: up to its NUL),
  // decoded with decoding. When that fails (invalid input, no memory) the
  // string is left empty and the answer is false.
  Bool SetCString(const Char* text, Int count, const StringDecoding& decoding,
                  maxon::SourceLocation where = maxon::SourceLocation::Current());

  // Length of the text in bytes; 0 for the empty string.
  Int GetLength() const;

  // The text, NUL-terminated; "" for the empty string. Valid while this
  // string or a copy of it holds the text.
  const Char* GetCString() const;

 private:
  void Release();

  StringInterface* text_ = nullptr;
};

}  // namespace maxon
