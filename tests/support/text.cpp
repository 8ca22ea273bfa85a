// Texts for test reports.
#include "text.h"

namespace schul::test {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The high four bits come first: 0x1B gives "1B".
void appendHex(std::string& out, unsigned char b) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
}

}  // namespace

std::string hexBytes(std::string_view bytes) {
    std::string out;
    // Unsigned, because a negative char from 0x80 up would index outside kDigits.
    for (unsigned char b : bytes) {
        appendHex(out, b);
        out += ' ';
    }
    return out;
}

std::string hexKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& key : keys) {
        for (std::size_t i = 0; i < key.size(); ++i) {
            // The point only separates bytes within one key; an empty key leaves just its blank.
            if (i > 0) out += '.';
            appendHex(out, static_cast<unsigned char>(key[i]));
        }
        out += ' ';
    }
    return out;
}

std::string printable(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        // 0x7F is a control character (DEL), so it is escaped like those below 0x20.
        if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            appendHex(out, b);
        }
    }
    return out;
}

std::string rowText(const ScreenModel& screen, int row, Trailing trailing) {
    std::string text;
    for (int c = 1; c <= kScreenCols; ++c) text += static_cast<char>(screen.at(row, c).ch);
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased.
    if (trailing == Trailing::dropped) text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace schul::test
