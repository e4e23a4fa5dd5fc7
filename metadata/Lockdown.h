// SPDX-License-Identifier: GPL-3.0-or-later
// What a date helper gives up before it reads a byte of anyone's file.
#pragma once

// From here on the process may not gain privileges, open a file, make a socket, start a
// program, or write anywhere but to `socket`; its memory and processor time are capped.
// Returns false (and the helper must end) when the system refuses the lock-down.
bool LockDown(int socket);
