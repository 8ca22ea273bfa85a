// The display on a POSIX terminal: renders into one buffer and writes it under the output lock.
#include "display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "descriptors.h"

namespace schul {

Display::Display(int fd, ShownScreen& shown, TerminalTraits traits)
    : fd_(fd), shown_(shown), traits_(traits) {
    readSize();
}

// A terminal that refuses output is gone; the keyboard will tell.
void Display::write(std::string_view bytes) {
    std::lock_guard lock(output_);
    writeAll(fd_, bytes);
}

void Display::show(const ScreenModel& model) {
    afterChild_.beforeShow(shown_, model);
    pending_.clear();
    render(model, shown_, traits_, request_, pending_);
    write(pending_);
}

void Display::readSize() {
    winsize size{};
    const bool known = ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
    request_.terminalRows = known ? size.ws_row : kScreenRows;
    request_.terminalCols = known ? size.ws_col : kScreenCols;
    request_.cursorVisible = false;
}

bool Display::tooSmall() const {
    return terminalTooSmall(request_);
}

void Display::bell() {
    write("\a");
}

void Display::handOver() {
    pending_.clear();
    renderHandOver(shown_, pending_);
    write(pending_);
}

void Display::takeOver() {
    pending_.clear();
    renderTakeOver(shown_, pending_);
    write(pending_);
}

void Display::afterChild(const ScreenModel& model, ChildLeft left) {
    readSize();
    afterChild_.childEnded(shown_, model, left);
}

void Display::leaveLineToShell() {
    if (tooSmall() || shown_.cursorCol() == 1) return;
    write("\r\n");
    shown_.forgetPicture();
}

}  // namespace schul
