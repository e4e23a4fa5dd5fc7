// SPDX-License-Identifier: GPL-3.0-or-later
// The calls the video reader makes into libavformat and libavutil, reached through this
// table rather than linked by name. Those two libraries bring some 130 others with them,
// and loading them is most of a date helper's start: the helper loads them only when it
// is asked to read videos, while the tests and the Windows build link them as usual.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

struct VideoCalls {
  decltype(&av_log_set_level) log_set_level;
  decltype(&av_malloc) malloc;
  decltype(&av_free) free;
  decltype(&av_freep) freep;
  decltype(&av_dict_get) dict_get;
  decltype(&avio_alloc_context) io_alloc_context;
  decltype(&avio_context_free) io_context_free;
  decltype(&avformat_alloc_context) alloc_context;
  decltype(&avformat_open_input) open_input;
  decltype(&avformat_close_input) close_input;
  decltype(&av_find_input_format) find_input_format;
};

// Makes the calls reachable, once: false when the libraries cannot be loaded. A helper
// does it before it locks itself down, since loading a library opens files.
bool LoadVideoCalls();
// The calls, or null until LoadVideoCalls has succeeded.
const VideoCalls* Video();
