// SPDX-License-Identifier: GPL-3.0-or-later
#include "Paths.h"

#include <cctype>
#include <filesystem>

namespace {

#ifdef _WIN32
// Windows spells paths "E:\\photos" or "\\\\server\\share\\photos", with "\\" or "/" between names.
constexpr const char* kSeparators = "\\/";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
#else
constexpr const char* kSeparators = "/";
#endif

}  // namespace

#ifdef _WIN32
std::size_t RootLength(std::string_view path) {
  if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
      IsSeparator(path[2]))
    return 3;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    const std::size_t server_end = path.find_first_of(kSeparators, 2);
    if (server_end == std::string_view::npos || server_end == 2) return 0;
    const std::size_t share_end = path.find_first_of(kSeparators, server_end + 1);
    return share_end == std::string_view::npos ? path.size() : share_end + 1;
  }
  return 0;
}

bool IsAbsolute(std::string_view path) { return RootLength(path) != 0; }

bool IsLexicalRoot(std::string_view path) {
  const std::size_t root = RootLength(path);
  if (root == 0) return false;
  int depth = 0;
  for (std::size_t start = root; start < path.size();) {
    std::size_t end = path.find_first_of(kSeparators, start);
    if (end == std::string::npos) end = path.size();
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
#else
std::size_t RootLength(std::string_view path) { return !path.empty() && path[0] == '/' ? 1 : 0; }

bool IsAbsolute(std::string_view path) { return !path.empty() && path[0] == '/'; }

bool IsLexicalRoot(std::string_view path) {
  return std::filesystem::path(path).lexically_normal() == "/";
}
#endif

std::string ParentOf(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && std::string_view(kSeparators).find(path[end - 1]) != std::string_view::npos) --end;
  const std::size_t slash = path.find_last_of(kSeparators, end - 1);
  if (slash == std::string::npos) return std::string();
  // The root keeps its separator: "/" or "E:\\".
#ifdef _WIN32
  if (slash < RootLength(path)) return path.substr(0, slash + 1);
#endif
  return path.substr(0, slash == 0 ? 1 : slash);
}
