// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8: checking, counting and writing characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether `bytes` are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// Number of UTF-8 characters; a byte that starts no valid sequence counts as one.
std::size_t CharCount(std::string_view text);

// Byte length of the first `count` characters of `text` (all of it when shorter).
std::size_t CharPrefixBytes(std::string_view text, std::size_t count);

// Appends the UTF-8 form of `c`, a code point below 0x10000.
void AppendUtf8(std::string& out, char32_t c);
