#include "FolderCheck.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "Platform.h"
#include "Util.h"

namespace {

// "/", "//", "/.", "/tmp/..": all name the root folder.
bool IsRoot(const std::string& path) {
  return std::filesystem::path(path).lexically_normal() == "/";
}

// The same folder reached through two different texts ("." and its full path, or a
// link): sorting a folder into itself is refused like the same text typed twice.
bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

std::string RefusalOf(const std::string& source, const std::string& destination) {
  const std::string_view s = TrimBlanks(source);
  const std::string_view d = TrimBlanks(destination);
  if (s.empty()) return "Problème : le dossier source n'est pas indiqué";
  if (d.empty()) return "Problème : le dossier destination n'est pas indiqué";
  if (s == d || SameFolder(source, destination))
    return "Problème : Source et Destination identique";
  // Checked on the text as typed: " /photos" is a relative path, and the month folders
  // would be created in a folder named " " under the current folder.
  if (destination[0] != '/')
    return "Problème : la destination doit être un chemin absolu (commençant par /) : <" +
           ShowablePath(destination) + ">";
  if (IsRoot(destination)) return "Problème : la destination ne peut pas être la racine /";
  // A scheduled job whose memory card is not in the reader must not end as a run that
  // found nothing to copy.
  platform::FileInfo info;
  const int error = platform::StatFollow(source, info);
  if (error != 0)
    return "Problème : dossier source <" + ShowablePath(source) + "> : " +
           platform::ReasonText(error);
  if (info.kind != platform::Kind::Folder)
    return "Problème : la source <" + ShowablePath(source) + "> n'est pas un dossier";
  return {};
}
