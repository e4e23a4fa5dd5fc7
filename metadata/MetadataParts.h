// SPDX-License-Identifier: GPL-3.0-or-later
// The two halves of the metadata reader, one per library.
#pragma once

#include <vector>

#include "MediaMetadata.h"
#include "SourceFile.h"

// The libraries' one-time set-up: quiet, and ready for every format they read. Each
// reader runs it before its first file. False when the video libraries cannot be loaded.
void PreparePhotoReader();
bool PrepareVideoReader();

// The EXIF (else XMP) capture date of a photo. `window` is a buffer kept between files.
bool PhotoDate(const SourceFile& file, std::vector<unsigned char>& window, DateText& date);

// The creation date that a QuickTime or MP4 file keeps in its header.
bool VideoDate(const SourceFile& file, DateText& date);
