// SPDX-License-Identifier: GPL-3.0-or-later
// Helper programs of our own: started, handed open files with a few bytes of request,
// and heard back from over a socket of messages, so that what they do with a file
// cannot harm the program that started them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Helper {
 public:
  Helper() = default;
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  // Kills the helper if it still runs.
  ~Helper();

  // Starts `program` with `args`; its end of the socket is its descriptor 3, its other
  // standard descriptors lead nowhere. Returns 0 or errno (ENOSYS where this system
  // runs no helper).
  int Start(const std::string& program, const std::vector<std::string>& args);
  bool running() const { return pid_ > 0; }

  // Sends `bytes` in one message, with the open files `files` (they stay open here too).
  // Returns 0 or errno.
  int Send(std::string_view bytes, const std::vector<intptr_t>& files);
  // Takes the next message, or returns EAGAIN when none has come; EPIPE once the
  // helper is gone.
  int Receive(std::string& bytes);
  // Ends the helper at once and waits for it.
  void Kill();

  // Waits at most `ms` milliseconds until one of `helpers` has a message or has gone, or
  // a signal comes. True when WakeWaits ended it: a stop was asked.
  static bool WaitForAny(const std::vector<const Helper*>& helpers, uint32_t ms);

 private:
  intptr_t pid_ = -1;
  intptr_t socket_ = -1;
};

// Ends the wait of WaitForAny under way in any thread, or else the next one: a stop
// asked from the window's thread or by a signal reaches a walk that waits for a helper
// at once, not when its wait is over. Safe in a signal handler.
void WakeWaits();

// Where the helper program `name` of this installation is: beside the running program
// (a build tree), else in the folder where programs that only other programs run live
// (<prefix>/libexec/trimagor/ for <prefix>/bin/PROGRAM). Nowhere else: not the folder
// above the program's. Empty when there is none.
std::string HelperPath(const std::string& name);
// Where tests keep the helpers: looked in first. Empty restores the search above.
void SetHelperFolder(std::string folder);

}  // namespace platform
