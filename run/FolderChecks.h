// SPDX-License-Identifier: GPL-3.0-or-later
// What the front ends ask of a folder outside a run (a typed destination, the disk of the
// last sort) and the words for a system's error, so that they need not know the platform
// module.
#pragma once

#include <string>

// Whether `path` leads to an existing folder.
bool FolderExists(const std::string& path);
// Creates `path` with its missing parents. Returns 0 or the errno of the failure.
int CreateFolder(const std::string& path);
// Tells apart the file systems (disks, cards) that hold `path`; empty when unknown.
std::string DiskOf(const std::string& path);
// The system's reason for the errno `error`, in the program's language.
std::string ErrorReason(int error);
