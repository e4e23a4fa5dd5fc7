// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows build reads capture dates in the program itself: no helper is started.
#include "platform/Helpers.h"

#include <cerrno>

namespace platform {

Helper::~Helper() = default;

int Helper::Start(const std::string&, const std::vector<std::string>&) { return ENOSYS; }

int Helper::Send(std::string_view, const std::vector<intptr_t>&) { return ENOSYS; }

int Helper::Receive(std::string&) { return EPIPE; }

void Helper::Kill() {}

bool Helper::WaitForAny(const std::vector<const Helper*>&, uint32_t) { return false; }

void WakeWaits() {}

std::string HelperPath(const std::string&) { return {}; }

void SetHelperFolder(std::string) {}

}  // namespace platform
