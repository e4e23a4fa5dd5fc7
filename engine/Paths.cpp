// SPDX-License-Identifier: GPL-3.0-or-later
#include "Paths.h"

namespace {

template <class Char>
bool IsSeparatorOf(Char c, PathStyle style) {
  return c == Char('/') || (style == PathStyle::Windows && c == Char('\\'));
}

template <class Char>
bool IsDriveLetter(Char c) {
  return (c >= Char('A') && c <= Char('Z')) || (c >= Char('a') && c <= Char('z'));
}

// The end of the name that starts at `from`: the next separator, or the end of `path`.
template <class Char>
std::size_t NameEnd(std::basic_string_view<Char> path, std::size_t from, PathStyle style) {
  while (from < path.size() && !IsSeparatorOf(path[from], style)) ++from;
  return from;
}

// "\\\\server\\share\\" at the start of `path`: the share is the top a user can reach.
template <class Char>
std::size_t ShareRootLength(std::basic_string_view<Char> path, std::size_t server) {
  const std::size_t server_end = NameEnd(path, server, PathStyle::Windows);
  if (server_end == path.size() || server_end == server) return 0;
  const std::size_t share_end = NameEnd(path, server_end + 1, PathStyle::Windows);
  return share_end == path.size() ? path.size() : share_end + 1;
}

template <class Char>
std::size_t WindowsRootLength(std::basic_string_view<Char> path) {
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == Char(':') &&
      IsSeparatorOf(path[2], PathStyle::Windows))
    return 3;
  if (path.size() < 2 || !IsSeparatorOf(path[0], PathStyle::Windows) ||
      !IsSeparatorOf(path[1], PathStyle::Windows))
    return 0;
  // "\\\\?\\E:\\" and "\\\\?\\UNC\\server\\share\\", as the system's own calls spell paths.
  if (path.size() >= 4 && (path[2] == Char('?') || path[2] == Char('.')) && path[3] == Char('\\')) {
    const std::basic_string_view<Char> rest = path.substr(4);
    if (rest.size() >= 4 && (rest[0] == Char('U') || rest[0] == Char('u')) &&
        (rest[1] == Char('N') || rest[1] == Char('n')) &&
        (rest[2] == Char('C') || rest[2] == Char('c')) && rest[3] == Char('\\')) {
      return ShareRootLength(path, 8);
    }
    const std::size_t drive = WindowsRootLength(rest);
    return drive == 3 ? 4 + drive : 0;
  }
  return ShareRootLength(path, 2);
}

template <class Char>
std::size_t RootLengthOf(std::basic_string_view<Char> path, PathStyle style) {
  if (style == PathStyle::Windows) return WindowsRootLength(path);
  return !path.empty() && path[0] == Char('/') ? 1 : 0;
}

}  // namespace

bool IsSeparator(char c, PathStyle style) {
  return IsSeparatorOf(c, style);
}

bool NameCharsAllowed(std::string_view name, PathStyle style) {
  return name.find_first_of(ForbiddenNameChars(style)) == std::string_view::npos;
}

std::size_t RootLength(std::string_view path, PathStyle style) {
  return RootLengthOf(path, style);
}

std::size_t RootLength(std::wstring_view path, PathStyle style) {
  return RootLengthOf(path, style);
}

bool IsAbsolute(std::string_view path, PathStyle style) {
  return RootLength(path, style) != 0;
}

bool IsLexicalRoot(std::string_view path, PathStyle style) {
  const std::size_t root = RootLength(path, style);
  if (root == 0) return false;
  // ".." at the root stays at the root, as the system resolves it.
  int depth = 0;
  for (std::size_t start = root; start < path.size();) {
    const std::size_t end = NameEnd(path, start, style);
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      depth = depth > 0 ? depth - 1 : 0;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return depth == 0;
}

std::string ParentOf(std::string_view path, PathStyle style) {
  const std::size_t root = RootLength(path, style);
  std::size_t end = path.size();
  while (end > root && end > 1 && IsSeparator(path[end - 1], style)) --end;
  if (root != 0 && end <= root) return std::string(path.substr(0, root));
  std::size_t slash = end;
  while (slash > 0 && !IsSeparator(path[slash - 1], style)) --slash;
  if (slash == 0) return std::string();  // a bare name
  --slash;
  // The root keeps its separator: "/" or "E:\\".
  if (slash < root) return std::string(path.substr(0, root));
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string WithSeparator(std::string_view folder, PathStyle style) {
  std::string result(folder);
  // Either separator ends a Windows folder; a new one is the style's own, so that the
  // paths shown read "E:\Photos\2026-03-01 tel= oppo\IMG.jpg" rather than a mix.
  if (result.empty() || !IsSeparator(result.back(), style)) result += SeparatorOf(style);
  return result;
}

std::string JoinPath(std::string_view folder, std::string_view name, PathStyle style) {
  return WithSeparator(folder, style) + std::string(name);
}

std::string WithStyleSeparators(std::string_view path, PathStyle style) {
  std::string result(path);
  for (char& c : result) {
    if (IsSeparator(c, style)) c = SeparatorOf(style);
  }
  return result;
}
