// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of path texts: where the root ends, whether a path is absolute, its parent.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where the rest of the path begins after its root: "/" on Linux; "E:\\" or
// "\\\\server\\share\\" on Windows. 0 when the path is relative.
std::size_t RootLength(std::string_view path);

// Whether `path` is absolute as typed.
bool IsAbsolute(std::string_view path);

// Whether `path` names the root in any spelling ("/", "//", "/.", "/tmp/.." on Linux;
// "E:\\", "E:/", "E:\\photos\\..", a share's top on Windows), from the text alone.
bool IsLexicalRoot(std::string_view path);

// The folder that holds `path`: empty for a bare name, the root for a name at the root.
std::string ParentOf(const std::string& path);
