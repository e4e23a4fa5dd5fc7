// SPDX-License-Identifier: GPL-3.0-or-later
// What a date helper gives up before it reads a byte of anyone's file.
#pragma once

// From here on the process holds no descriptor but `socket` and the standard streams,
// no capability (root's included) in any set, and may not gain privileges, open or examine a file by name, make a socket, start a
// program, map memory it could run or that writes through to a file, or write anywhere
// but to `socket`; its memory and processor time are capped. Returns false (and the
// helper must end) when the system refuses the lock-down.
bool LockDown(int socket);
