// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8, and WTF-8 for the names Windows gives: one decoder and one encoder for the
// checks, the character counts, the text files and the system's UTF-16 names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the decoder takes besides well-formed UTF-8.
enum class Utf8Form : uint8_t {
  Strict,  // well-formed UTF-8 only
  Wtf8,    // also the three-byte form of a surrogate: a Windows name holding a lone one
};

// One sequence at the start of some bytes.
struct Utf8Sequence {
  char32_t code = 0;       // the code point; the byte itself when not valid
  std::size_t length = 1;  // bytes read; 1 for a byte that starts no sequence
  bool valid = false;
};

// Decodes the sequence at the start of `bytes`, which must not be empty. Overlong forms,
// code points past 0x10FFFF and cut sequences are not valid, nor surrogates unless `form`
// is Wtf8.
Utf8Sequence DecodeUtf8(std::string_view bytes, Utf8Form form = Utf8Form::Strict);

// Appends `code` (below 0x110000) in one to four bytes; a surrogate in its WTF-8 form.
void AppendUtf8(std::string& out, char32_t code);

// Whether `bytes` are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// Number of UTF-8 characters; a byte that starts no valid sequence counts as one.
std::size_t CharCount(std::string_view text);

// Byte length of the first `count` characters of `text` (all of it when shorter).
std::size_t CharPrefixBytes(std::string_view text, std::size_t count);

// `text` as UTF-16, a code point past 0xFFFF as a surrogate pair and a surrogate's
// WTF-8 form as that lone surrogate. False when `text` is not WTF-8; `out` then holds
// what came before the first fault.
bool Utf16FromWtf8(std::string_view text, std::u16string& out);

// `text` as WTF-8: a pair as one code point, a lone surrogate in its three-byte form, so
// that every name the system gives comes back to it unchanged.
std::string Wtf8FromUtf16(std::u16string_view text);
