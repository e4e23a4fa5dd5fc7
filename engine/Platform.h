// SPDX-License-Identifier: GPL-3.0-or-later
// Every operating-system call of the engine goes through the platform module, one header
// per concern under platform/, so that a port replaces one folder of files and tests can
// make any call fail on purpose. This header brings them all.
#pragma once

#include "platform/Clock.h"
#include "platform/Copy.h"
#include "platform/Errors.h"
#include "platform/Faults.h"
#include "platform/Folders.h"
#include "platform/Mounts.h"
#include "platform/OwnFiles.h"
#include "platform/Process.h"
#include "platform/Verify.h"
#include "platform/Volume.h"
#include "platform/Walk.h"
