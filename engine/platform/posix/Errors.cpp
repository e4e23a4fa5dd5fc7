// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Errors.h"

#include <cstring>

namespace platform {

std::string SystemReason(int error) { return std::strerror(error); }

}  // namespace platform
