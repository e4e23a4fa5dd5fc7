// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Errors.h"

#include <cstring>

#include "Shared.h"

namespace platform {

std::string shared::SystemReason(int error) { return std::strerror(error); }

}  // namespace platform
