// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of a run where no date helper runs (Windows): the metadata libraries read
// in the program itself.
#include "DateReaders.h"
#include "MediaMetadata.h"

std::unique_ptr<MetadataReader> MakeMetadataReader() { return MakeInProcessReader(); }
