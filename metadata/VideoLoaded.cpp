// SPDX-License-Identifier: GPL-3.0-or-later
// The video calls of the date helper, found in libavformat and libavutil once loaded.
#include <dlfcn.h>

#include <mutex>

#include "VideoCalls.h"

namespace {

VideoCalls calls;
bool loaded = false;

// The major versions of the headers built against: another one may lay out the
// structures the reader looks into differently.
#define TRIMAGOR_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

template <typename Call>
bool Find(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(::dlsym(library, name));
  return call != nullptr;
}

bool Load() {
  // Kept loaded for the helper's life; nothing is resolved that the reader never calls.
  void* util = ::dlopen(TRIMAGOR_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), RTLD_LAZY | RTLD_LOCAL);
  void* format =
      ::dlopen(TRIMAGOR_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), RTLD_LAZY | RTLD_LOCAL);
  if (util == nullptr || format == nullptr) return false;
  return Find(util, "av_log_set_level", calls.log_set_level) &&
         Find(util, "av_malloc", calls.malloc) && Find(util, "av_free", calls.free) &&
         Find(util, "av_freep", calls.freep) && Find(util, "av_dict_get", calls.dict_get) &&
         Find(format, "avio_alloc_context", calls.io_alloc_context) &&
         Find(format, "avio_context_free", calls.io_context_free) &&
         Find(format, "avformat_alloc_context", calls.alloc_context) &&
         Find(format, "avformat_open_input", calls.open_input) &&
         Find(format, "avformat_close_input", calls.close_input) &&
         Find(format, "av_find_input_format", calls.find_input_format);
}

}  // namespace

bool LoadVideoCalls() {
  static std::once_flag once;
  std::call_once(once, [] { loaded = Load(); });
  return loaded;
}

const VideoCalls* Video() { return loaded ? &calls : nullptr; }
