// SPDX-License-Identifier: GPL-3.0-or-later
// The video calls of a program linked with libavformat.
#include "VideoCalls.h"

namespace {

const VideoCalls kLinked{av_log_set_level,   av_malloc,         av_free,
                         av_freep,           av_dict_get,       avio_alloc_context,
                         avio_context_free,  avformat_alloc_context, avformat_open_input,
                         avformat_close_input, av_find_input_format};

}  // namespace

bool LoadVideoCalls() { return true; }

const VideoCalls* Video() { return &kLinked; }
