// The tone player on POSIX systems: SCHULPROG_SOUND's choice over the audio device and the
// terminal bell, played on a thread that takes none of the terminal's signals.
#pragma once

#include <memory>

#include "tone.h"

namespace schul {

// `setting` is SCHULPROG_SOUND's value, or nullptr when it is not set; a session with
// SSH_CONNECTION counts as remote.
std::unique_ptr<TonePlayer> openTonePlayer(const char* setting, BellWriter bell);

}  // namespace schul
