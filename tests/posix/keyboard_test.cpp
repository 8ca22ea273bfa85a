// The keyboard on a pseudo-terminal: reading no further than a key, an empty read that is no end
// of input, and the end of input.
#include "keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "text.h"
#include "tty.h"

namespace schul {
namespace {

// A pseudo-terminal whose side the program reads is in raw mode, reads returning at once.
struct RawPty {
    int master = -1, slave = -1;
    int signals[2] = {-1, -1};  // stands in for the signal pipe: nothing is ever written to it
    RawPty() {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe(signals) != 0)
            throw std::runtime_error("pty");
        termios modes{};
        tcgetattr(slave, &modes);
        const termios raw = rawModes(modes);
        tcsetattr(slave, TCSANOW, &raw);
    }
    ~RawPty() {
        for (int fd : {master, slave, signals[0], signals[1]})
            if (fd >= 0) close(fd);
    }
    void type(const std::string& bytes) const {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
};

struct Fixture {
    RawPty pty;
    PendingInput pending;
    Keyboard keyboard{pty.slave, {}, pending, 25};

    // The next key, waiting for it as the platform does.
    std::string nextKey() {
        for (int tries = 0; tries < 100; ++tries) {
            if (auto key = keyboard.take()) return *key;
            if (keyboard.lost()) return "lost";
            keyboard.wait(pty.signals[0], true);
        }
        return "none";
    }
};

// Keys typed together are taken one by one; what the keyboard has not taken stays in the
// terminal, where another reader of the same terminal finds it.
TEST(Keyboard, ReadsNoFurtherThanTheKeyItTakes) {
    Fixture f;
    f.pty.type("a\x1b[21~xyz");
    EXPECT_EQ(test::hexKeys({f.nextKey(), f.nextKey()}),
              test::hexKeys({"a", std::string("\0\x44", 2)}));
    char rest[8] = {};
    EXPECT_EQ(read(f.pty.slave, rest, sizeof rest), 3);
    EXPECT_EQ(std::string(rest, 3), "xyz");
    EXPECT_EQ(f.pending.length, 0);
}

// Between the wait that saw input and the read, another process may flush the input: the read
// then comes back empty, which is no end of input.
TEST(Keyboard, InputFlushedBeforeTheReadIsNoEndOfInput) {
    Fixture f;
    f.pty.type("q");
    f.keyboard.wait(f.pty.signals[0], true);
    ASSERT_EQ(tcflush(f.pty.slave, TCIFLUSH), 0);
    EXPECT_FALSE(f.keyboard.take().has_value());
    EXPECT_FALSE(f.keyboard.lost());
    f.pty.type("k");
    EXPECT_EQ(f.nextKey(), "k");
}

// A wait with a limit comes back without input once the limit is over.
TEST(Keyboard, AWaitWithALimitEndsWithoutInput) {
    Fixture f;
    f.keyboard.wait(f.pty.signals[0], true, 20);
    EXPECT_FALSE(f.keyboard.take().has_value());
    EXPECT_FALSE(f.keyboard.lost());
    f.pty.type("z");
    f.keyboard.wait(f.pty.signals[0], true, 60000);
    EXPECT_EQ(f.keyboard.take(), "z");
}

TEST(Keyboard, AHangUpIsTheEndOfInput) {
    Fixture f;
    f.pty.type("a");
    EXPECT_EQ(f.nextKey(), "a");
    close(f.pty.master);
    f.pty.master = -1;
    EXPECT_EQ(f.nextKey(), "lost");
}

}  // namespace
}  // namespace schul
