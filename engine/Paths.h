// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of path texts: separators, where the root ends, whether a path is absolute,
// its parent, and joining a name to a folder. Each rule takes the path style as an
// argument, so the tests of one system check the rules of the other too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class PathStyle : uint8_t {
  Posix,    // "/photos/2026": "/" between names
  Windows,  // "E:\\photos" or "\\\\server\\share\\photos": "\\" or "/" between names
};

#ifdef _WIN32
inline constexpr PathStyle kSystemStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kSystemStyle = PathStyle::Posix;
#endif

// The separator a style puts between names.
constexpr char SeparatorOf(PathStyle style) {
  return style == PathStyle::Windows ? '\\' : '/';
}

// Every separator a style reads: "/", or "\\/".
constexpr const char* SeparatorsOf(PathStyle style) {
  return style == PathStyle::Windows ? "\\/" : "/";
}

bool IsSeparator(char c, PathStyle style = kSystemStyle);

// The characters a style's file names may not hold: its separators and NUL, and on
// Windows also : * ? " < > |.
constexpr std::string_view ForbiddenNameChars(PathStyle style) {
  using namespace std::string_view_literals;
  return style == PathStyle::Windows ? "\\/:*?\"<>|\0"sv : "/\0"sv;
}
// Whether `name` holds none of them, so that it can be a name, or a name's end.
bool NameCharsAllowed(std::string_view name, PathStyle style = kSystemStyle);

// Where the rest of the path begins after its root: "/" ; "E:\\" or "E:/",
// "\\\\server\\share\\", and the same behind "\\\\?\\" or "\\\\.\\". 0 when relative
// ("photos", "E:photos", "\\photos" on Windows). The wide form reads the system's own
// UTF-16 paths the same way.
std::size_t RootLength(std::string_view path, PathStyle style = kSystemStyle);
std::size_t RootLength(std::wstring_view path, PathStyle style = kSystemStyle);

// Whether `path` is absolute as typed: it has a root.
bool IsAbsolute(std::string_view path, PathStyle style = kSystemStyle);

// Whether `path` names a root in any spelling ("/", "//", "/.", "/tmp/.."; "E:\\", "E:/",
// "E:\\photos\\..", "\\\\server\\share"), from the text alone: links are not followed.
bool IsLexicalRoot(std::string_view path, PathStyle style = kSystemStyle);

// The folder that holds `path`: empty for a bare name; the root, with its separator, for
// a name at the root and for the root itself.
std::string ParentOf(std::string_view path, PathStyle style = kSystemStyle);

// `folder` followed by one separator of the style, unless it already ends with one the
// style reads; an empty folder gets one too.
std::string WithSeparator(std::string_view folder, PathStyle style = kSystemStyle);

// `name` in `folder`: WithSeparator(folder) + name.
std::string JoinPath(std::string_view folder, std::string_view name,
                     PathStyle style = kSystemStyle);

// `path` with each separator the style reads written as the one it puts between names:
// "E:/Photos/2026" is "E:\\Photos\\2026" on Windows, so that a path a dialog or the user
// gave reads the same way as the folders the program adds to it. A Posix path is
// returned as it is.
std::string WithStyleSeparators(std::string_view path, PathStyle style = kSystemStyle);
