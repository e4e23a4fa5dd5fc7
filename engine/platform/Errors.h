// SPDX-License-Identifier: GPL-3.0-or-later
// What goes wrong, in the errno values every call of this module returns, and codes of
// its own for what no errno says. The words for them are the front ends'; the system's
// own words are here for the codes those do not know.
#pragma once

#include <string>

namespace platform {

// Errors of our own, beyond errno values.
inline constexpr int kSourceChanged = 100001;
inline constexpr int kNotRegularFile = 100002;
inline constexpr int kFolderInTheWay = 100003;
inline constexpr int kNameRefused = 100004;  // the file system cannot store this name
// The destination's path no longer leads to the folder the run opened (a card unmounted
// or replaced under the run).
inline constexpr int kDestinationGone = 100005;
// A copy that a stop cut short, as opposed to one that failed.
inline constexpr int kStopped = 100006;
// A verified copy read back from the device does not hold the bytes copied.
inline constexpr int kCopyDiffers = 100007;
// Over the user's disk quota, where the system has no EDQUOT.
inline constexpr int kQuotaExceeded = 100008;
// Another program holds the file open, or has locked the part to be read or written.
inline constexpr int kFileInUse = 100009;
// A system error without an errno of its own (Windows) travels as this base plus the
// system's number.
inline constexpr int kSystemCodeBase = 200000;

// The system's own words for `error`, in the system's language: strerror, or Windows's
// message for a code above kSystemCodeBase; empty when the system has none.
std::string SystemReason(int error);

}  // namespace platform
