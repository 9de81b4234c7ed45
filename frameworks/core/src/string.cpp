/*
 * Implements String as a handle to a reference-counted text object that copies share. SetCString
 * never alters a shared text: it drops the handle's reference and builds a new object from decoded
 * bytes. A null handle reads as the empty string.
 */
#include "maxon/string.h"

#include <atomic>
#include <cstring>

namespace maxon {

// The text object: a header followed by length bytes and a NUL, in one block
// of the system allocator. Copies on several threads may share it.
class StringInterface {
 public:
  // Starts at one, for the String that SetCString stores the new object in.
  std::atomic<Int32> references{1};
  Int length = 0;

  Char* Text() { return reinterpret_cast<Char*>(this + 1); }
};

namespace StringDecodings {
namespace {

// Length of the UTF-8 sequence that starts at text[0], or 0 when it is not a
// valid, shortest-form sequence within count bytes.
Int Utf8SequenceLength(const unsigned char* text, Int count) {
  const unsigned char lead = text[0];
  Int length = 0;
  UInt32 lowest = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (length > count) return 0;
  // Keeps the lead byte's payload bits. For C3 A9 the length is 2 and the mask 0x1F, leaving 3;
  // the loop then makes (3 << 6) | 0x29 = 0xE9.
  UInt32 code = lead & (0x7Fu >> length);
  for (Int i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (text[i] & 0x3Fu);
  }
  // Refuses overlong forms, such as C0 80 for 0, as well as surrogates and codes beyond Unicode's
  // range.
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

Bool DecodeUtf8(const Char* text, Int count, Char* out, Int& written) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (Int at = 0; at < count;) {
    const Int length = Utf8SequenceLength(bytes + at, count - at);
    if (length == 0) return false;
    at += length;
  }
  // Copies only once the whole text has proved valid, so a refusal leaves out and written
  // untouched.
  std::memcpy(out, text, static_cast<UInt>(count));
  written = count;
  return true;
}

constexpr StringDecoding utf8{&DecodeUtf8};

}  // namespace

const StringDecoding& Utf8() { return utf8; }

}  // namespace StringDecodings

String::String(const String& other) : text_(other.text_) {
  // Relaxed order is enough, because other already holds a reference that keeps the object alive.
  if (text_ != nullptr) text_->references.fetch_add(1, std::memory_order_relaxed);
}

String::String(String&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }

String& String::operator=(const String& other) {
  if (this != &other) {
    String copy(other);
    *this = static_cast<String&&>(copy);
  }
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) {
    Release();
    text_ = other.text_;
    other.text_ = nullptr;
  }
  return *this;
}

String::~String() { Release(); }

void String::Release() {
  if (text_ == nullptr) return;
  // Whoever takes the count from 1 to 0 deletes the object; acquire-release order makes the other
  // threads' earlier use of it complete first.
  if (text_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) DeleteObj(text_);
  text_ = nullptr;
}

Bool String::SetCString(const Char* text, Int count, const StringDecoding& decoding,
                        maxon::SourceLocation where) {
  // The old text goes first, so any failure leaves the string empty, and text must not point into
  // this string's own buffer.
  Release();
  if (text == nullptr) return false;
  if (count < 0) count = static_cast<Int>(std::strlen(text));
  // Room for the header, count bytes and the NUL: a decoding may write at most count bytes.
  void* memory = AllocClear(static_cast<Int>(sizeof(StringInterface)) + count + 1,
                            Here(PrivateGetClassName<StringInterface>(), where));
  if (memory == nullptr) return false;
  auto* made = new (memory) StringInterface;
  if (!decoding.decode(text, count, made->Text(), made->length)) {
    DeleteObj(made);
    return false;
  }
  made->Text()[made->length] = '\0';
  text_ = made;
  return true;
}

Int String::GetLength() const { return text_ != nullptr ? text_->length : 0; }

const Char* String::GetCString() const { return text_ != nullptr ? text_->Text() : ""; }

}  // namespace maxon
