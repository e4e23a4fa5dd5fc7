// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Mounts.h"

#include <dirent.h>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

#include "Paths.h"
#include "platform/Faults.h"
#include "platform/Folders.h"

namespace platform {
namespace {

// The tables of this thread's environment, the system's where it names none.
MountTables Tables() {
  MountTables tables = CurrentEnv().mounts;
  if (tables.fstab.empty()) tables.fstab = "/etc/fstab";
  if (tables.units.empty()) tables.units = "/etc/systemd/system";
  if (tables.mounted.empty()) tables.mounted = "/proc/self/mounts";
  return tables;
}

// `path` without ".", "..", doubled or trailing separators.
std::string Lexical(const std::string& path) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string normal;
  for (const std::string& part : parts) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

// `path` with the links of its existing part followed, the rest as written.
std::string Resolved(const std::string& path) {
  std::string head = Lexical(path);
  std::string tail;
  for (;;) {
    if (char* real = ::realpath(head.c_str(), nullptr)) {
      std::string resolved = real;
      std::free(real);
      return Lexical(resolved + tail);
    }
    if (head == "/") return Lexical(path);
    const std::size_t cut = head.rfind('/');
    tail = head.substr(cut) + tail;
    head = cut == 0 ? "/" : head.substr(0, cut);
  }
}

// The mount points of a table in fstab's form; /proc/self/mounts has that form too.
// With `resolve`, each as the kernel will mount it, its links followed: the kernel lists
// mounted file systems so already.
// A share mounted from another machine: looking at its mount point can wait for a server
// that does not answer, so its links are not followed.
bool FromNetwork(const mntent& entry) {
  static const std::string_view kTypes[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p",
                                            "fuse.sshfs", "sshfs", "ceph", "glusterfs"};
  if (::hasmntopt(&entry, "_netdev") != nullptr) return true;
  return std::find(std::begin(kTypes), std::end(kTypes), std::string_view(entry.mnt_type)) !=
         std::end(kTypes);
}

void AddMountPoints(const std::string& table, bool resolve, std::vector<std::string>& points) {
  FILE* file = ::setmntent(table.c_str(), "re");
  if (file == nullptr) return;
  mntent entry;
  char buffer[4096];
  while (::getmntent_r(file, &entry, buffer, sizeof buffer) != nullptr) {
    if (entry.mnt_dir[0] != '/') continue;
    const bool follow = resolve && !FromNetwork(entry);
    points.push_back(follow ? Resolved(entry.mnt_dir) : Lexical(entry.mnt_dir));
  }
  ::endmntent(file);
}

// The mount point that systemd takes from a mount unit's name: "media-card.mount" for
// /media/card, "\x2d" and the like for bytes other than letters, digits, ":_.".
std::string PathOfUnitName(const std::string& name) {
  std::string path = "/";
  const std::string stem = name.substr(0, name.size() - 6);
  if (stem == "-") return path;
  for (std::size_t at = 0; at < stem.size(); ++at) {
    if (stem[at] == '-') {
      path += '/';
    } else if (stem.compare(at, 2, "\\x") == 0 && at + 3 < stem.size() &&
               std::isxdigit(static_cast<unsigned char>(stem[at + 2])) &&
               std::isxdigit(static_cast<unsigned char>(stem[at + 3]))) {
      path += static_cast<char>(std::strtol(stem.substr(at + 2, 2).c_str(), nullptr, 16));
      at += 3;
    } else {
      path += stem[at];
    }
  }
  return path;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
}

// What a mount unit's [Mount] section sets, read as systemd reads it: blanks around the
// "=" and the value, "#" and ";" comment lines, a "\\" at the end of a line going on
// with the next, the last assignment winning and an empty one clearing.
std::map<std::string, std::string> MountSettings(std::istream& unit) {
  std::map<std::string, std::string> settings;
  std::string section, pending;
  for (std::string line; std::getline(unit, line);) {
    line = Trimmed(line);
    // Comment lines are skipped also amid a line that goes on.
    if (!line.empty() && (line[0] == '#' || line[0] == ';')) continue;
    if (pending.empty() && line.empty()) continue;
    if (!line.empty() && line.back() == '\\') {
      line.back() = ' ';
      pending += line;
      continue;
    }
    line = Trimmed(pending + line);
    pending.clear();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
    } else if (const std::size_t equal = line.find('=');
               section == "Mount" && equal != std::string::npos) {
      settings[Trimmed(line.substr(0, equal))] = Trimmed(line.substr(equal + 1));
    }
  }
  return settings;
}

// The mount point of the unit `name` in `folder`, as systemd would mount it: empty for a
// unit it refuses (no What=, a Where= other than its name says) or that is masked (an
// empty file, a link to /dev/null).
std::string UnitMountPoint(const std::string& folder, const std::string& name) {
  std::ifstream unit(folder + "/" + name);
  const std::map<std::string, std::string> settings = MountSettings(unit);
  const auto what = settings.find("What");
  if (what == settings.end() || what->second.empty()) return std::string();
  const std::string named = PathOfUnitName(name);
  const auto where = settings.find("Where");
  // Specifiers ("%h"...) are expanded by systemd, and the result must match the name.
  if (where == settings.end() || where->second.empty() ||
      where->second.find('%') != std::string::npos)
    return named;
  // A Where= that is no absolute path is ignored, and the name gives the mount point.
  if (where->second.front() != '/') return named;
  return Lexical(where->second) == Lexical(named) ? named : std::string();
}

// The mount points of systemd's mount units in `folder`.
void AddUnitMountPoints(const std::string& folder, std::vector<std::string>& points) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() <= 6 || name.compare(name.size() - 6, 6, ".mount") != 0) continue;
    const std::string point = UnitMountPoint(folder, name);
    if (!point.empty()) points.push_back(Resolved(point));
  }
  ::closedir(listing);
}

bool Under(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.starts_with(folder) &&
                            path[folder.size()] == '/');
}

// The UUID under which udev lists the block device `device`, if it does.
std::string UuidOfDevice(dev_t device) {
  const char* const kByUuid = "/dev/disk/by-uuid";
  DIR* listing = ::opendir(kByUuid);
  if (listing == nullptr) return std::string();
  std::string uuid;
  while (const dirent* entry = ::readdir(listing)) {
    struct stat st;
    const std::string link = std::string(kByUuid) + "/" + entry->d_name;
    if (entry->d_name[0] != '.' && ::stat(link.c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
        st.st_rdev == device) {
      uuid = entry->d_name;
      break;
    }
  }
  ::closedir(listing);
  return uuid;
}

// The device that a FUSE file system (exfat-fuse, ntfs-3g) mounted as its source, from
// the mount table: the file system's own number says nothing of its disk.
dev_t SourceDevice(const std::string& folder) {
  const std::string where = Resolved(folder);
  FILE* file = ::setmntent(Tables().mounted.c_str(), "re");
  if (file == nullptr) return 0;
  mntent entry;
  char buffer[4096];
  std::string best_dir, source;
  while (::getmntent_r(file, &entry, buffer, sizeof buffer) != nullptr) {
    const std::string dir = Lexical(entry.mnt_dir);
    if ((dir == "/" || Under(where, dir)) && dir.size() >= best_dir.size()) {
      best_dir = dir;
      source = entry.mnt_fsname;
    }
  }
  ::endmntent(file);
  struct stat st;
  return ::stat(source.c_str(), &st) == 0 && S_ISBLK(st.st_mode) ? st.st_rdev : 0;
}

}  // namespace

std::string UnmountedMountPoint(const std::string& path) {
  if (path.empty() || path.front() != '/') return std::string();
  const MountTables tables = Tables();
  std::vector<std::string> listed;
  AddMountPoints(tables.fstab, true, listed);
  AddUnitMountPoints(tables.units, listed);
  const std::string where = Resolved(path);
  std::vector<std::string> mounted;
  for (const std::string& point : listed) {
    if (point == "/" || !Under(where, point)) continue;
    if (mounted.empty()) AddMountPoints(tables.mounted, false, mounted);
    if (std::find(mounted.begin(), mounted.end(), point) == mounted.end()) return point;
  }
  return std::string();
}

std::string FileSystemIdentity(const std::string& path) {
  std::string folder = path;
  while (!folder.empty() && !IsFolder(folder)) folder = ParentOf(folder);
  struct stat st;
  struct statfs fs;
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || ::statfs(folder.c_str(), &fs) != 0)
    return std::string();
  std::string uuid = UuidOfDevice(st.st_dev);
  if (uuid.empty()) {
    if (const dev_t source = SourceDevice(folder)) uuid = UuidOfDevice(source);
  }
  if (!uuid.empty()) return "uuid:" + uuid;
  // No UUID (tmpfs, a network share): the numbers the kernel gave this mount.
  unsigned fsid[2];
  static_assert(sizeof fsid == sizeof fs.f_fsid);
  std::memcpy(fsid, &fs.f_fsid, sizeof fsid);
  char text[64];
  std::snprintf(text, sizeof text, "fsid:%08x%08x:%u:%u", fsid[0], fsid[1], major(st.st_dev),
                minor(st.st_dev));
  return text;
}

}  // namespace platform
