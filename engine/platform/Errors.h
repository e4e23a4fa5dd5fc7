// SPDX-License-Identifier: GPL-3.0-or-later
// What goes wrong, in the errno values every call of this module returns, and in words.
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

// A short French text for an error code of this module.
std::string ReasonText(int error);

}  // namespace platform
