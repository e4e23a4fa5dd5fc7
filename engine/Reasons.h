// SPDX-License-Identifier: GPL-3.0-or-later
// The French words for the errors every platform module reports alike. Used by the
// platform modules only; others ask platform::ReasonText.
#pragma once

namespace platform {

// The text for `error` (an errno value or one of this module's own codes), or nullptr
// when the platform module must find words of its own.
const char* CommonReason(int error);

}  // namespace platform
