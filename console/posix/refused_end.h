// The program's own end when the system refuses it what it needs (a terminal, memory, room for
// the console segment): the terminal restored, one line in the user's language on standard
// error, a failing exit status. Never "terminate called after throwing ...".
#pragma once

#include "failure_message.h"

namespace schul {

// The exit status of such an end.
inline constexpr int kRefusedStatus = 1;

// From here on, an exception that nobody catches, on any thread, ends the program so.
void endUncaughtExceptionsWithAMessage(const char* argv0);

// Ends the program so, for `shortage`.
[[noreturn]] void endRefused(const char* argv0, Shortage shortage);

// Ends the program so, for the exception being handled (call it inside a catch block).
[[noreturn]] void endRefusedByCaughtException(const char* argv0);

}  // namespace schul
