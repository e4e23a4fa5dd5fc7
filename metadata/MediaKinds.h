// SPDX-License-Identifier: GPL-3.0-or-later
// Which files can hold a capture date, by their extension: the many others are never
// opened for one.
#pragma once

#include <cstdint>
#include <string_view>

enum class MediaKind : uint8_t { None, Photo, Video };

MediaKind MediaKindOf(std::string_view name);
