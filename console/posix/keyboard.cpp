// The keyboard on a POSIX terminal.
#include "keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace schul {
namespace {

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL;

// With VMIN 0 an empty read means "nothing now" (another process may have flushed the input
// since the wait) as well as "end of input": only a hang-up tells the end. At the end the
// terminal counts as readable too.
bool hungUp(int fd) {
    pollfd terminal{fd, POLLIN, 0};
    return poll(&terminal, 1, 0) > 0 && (terminal.revents & kHangUp) != 0;
}

// The shorter of two poll timeouts, where -1 is none.
int sooner(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

}  // namespace

Keyboard::Keyboard(int fd, KeySequences terminfo, PendingInput& pending, int escapeDelayMs)
    : fd_(fd),
      terminfo_(std::move(terminfo)),
      pending_(pending),
      escapeDelay_(escapeDelayMs),
      escapeDeadline_(Clock::now() + escapeDelay_) {}

KeyReader& Keyboard::reader() {
    if (!reader_) {
        decoder_.emplace(terminfo_);
        reader_.emplace(*decoder_, pending_);
    }
    return *reader_;
}

// One byte of the terminal's queue, if one waits.
bool Keyboard::readByte(char& byte) {
    for (;;) {
        const ssize_t got = read(fd_, &byte, 1);
        if (got == 1) return true;
        if (got < 0 && errno == EINTR) continue;
        if (got == 0 ? hungUp(fd_) : (errno != EAGAIN && errno != EWOULDBLOCK)) lost_ = true;
        return false;
    }
}

std::optional<std::string> Keyboard::take() {
    KeyReader& keys = reader();
    if (auto key = keys.takeKey()) return key;
    char byte;
    while (!lost_ && readByte(byte)) {
        if (auto key = keys.feed(byte)) return key;
        escapeDeadline_ = Clock::now() + escapeDelay_;
    }
    if (keys.awaitingMore() && Clock::now() >= escapeDeadline_) return keys.timeOut();
    return std::nullopt;
}

int Keyboard::waitLimitMs() const {
    if (pending_.length == 0 && pending_.skipping == LongSequence::none) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(escapeDeadline_ - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

void Keyboard::wait(int signalFd, bool forKeys, int limitMs) {
    // Without `forKeys` the terminal is still watched for a hang-up, which poll always reports.
    pollfd watched[2] = {{fd_, static_cast<short>(forKeys ? POLLIN : 0), 0}, {signalFd, POLLIN, 0}};
    if (poll(watched, 2, sooner(forKeys ? waitLimitMs() : -1, limitMs)) < 0) {
        if (errno != EINTR && errno != EAGAIN) lost_ = true;
        return;
    }
    if ((watched[0].revents & kHangUp) != 0 && (watched[0].revents & POLLIN) == 0) lost_ = true;
}

}  // namespace schul
