// The browser platform over the page's script (page.js): each call into the page is one small
// function below, the waits suspend the program (Asyncify) until the page resolves them.
#include "web_platform.h"

#include <emscripten.h>

#include <cstring>

#include "tone.h"

namespace schul {
namespace {

// The page shows the screen: 25 x 80 cells of code page 437 byte and attribute, row by row, and
// the cursor at row and column 1.., drawn where `cursorVisible`.
EM_JS(void, pageShow, (const void* cells, int row, int col, bool cursorVisible), {
    Module.schulPage.show(HEAPU8.slice(cells, cells + 25 * 80 * 2), row, col, cursorVisible);
});

// The oldest key the page holds, or -1.
EM_JS(int, pageTakeKey, (), { return Module.schulPage.takeKey(); });

// Suspends until the page has a key, then gives it. No timer runs meanwhile: the page's key
// event resolves the wait.
EM_ASYNC_JS(int, pageWaitForKey, (), { return await Module.schulPage.nextKey(); });

EM_JS(int, pageTonesWaiting, (), { return Module.schulPage.tonesWaiting(); });
EM_ASYNC_JS(void, pageWaitForToneStart, (), { await Module.schulPage.toneStarted(); });
EM_ASYNC_JS(void, pageFinishTones, (), { await Module.schulPage.tonesFinished(); });
EM_JS(void, pageQueueTone, (const std::int16_t* samples, int count, int rate),
      { Module.schulPage.queueTone(HEAP16.slice(samples >> 1, (samples >> 1) + count), rate); });

// The page offers the on-screen keys of `row` (KeyRow's order).
EM_JS(void, pageShowKeyRow, (int row), {
    Module.schulPage.showKeyRow(['menu', 'arrows', 'typing'][row]);
});
static_assert(static_cast<int>(KeyRow::menu) == 0 && static_cast<int>(KeyRow::arrows) == 1 &&
              static_cast<int>(KeyRow::typing) == 2);

// Milliseconds since local midnight.
EM_JS(double, pageLocalMilliseconds, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
           now.getMilliseconds();
});

}  // namespace

std::string keyFromPageCode(int code) {
    if (code >= 256) return std::string{'\0', static_cast<char>(code - 256)};
    return std::string(1, static_cast<char>(code));
}

int pageCodeFromKey(const std::string& key) {
    if (key.size() == 2 && key[0] == '\0') return 256 + static_cast<unsigned char>(key[1]);
    return key.empty() ? -1 : static_cast<unsigned char>(key[0]);
}

int WebPlatform::runSession(std::string_view file) {
    const int status = programs_.run(*this, file);
    show(true);
    return status;
}

void WebPlatform::show(bool cursorVisible) {
    const bool same = shownOnce_ && cursorVisible == shownCursorVisible_ &&
                      model_.row == shown_.row && model_.col == shown_.col &&
                      std::memcmp(model_.cells, shown_.cells, sizeof model_.cells) == 0;
    if (same) return;
    static_assert(sizeof(Cell) == 2 && sizeof model_.cells == kScreenRows * kScreenCols * 2);
    pageShow(model_.cells, model_.row, model_.col, cursorVisible);
    shown_ = model_;
    shownCursorVisible_ = cursorVisible;
    shownOnce_ = true;
}

void WebPlatform::showKeyRow(KeyRow row) {
    pageShowKeyRow(static_cast<int>(row));
}

std::string WebPlatform::pollKey() {
    const int code = pageTakeKey();
    return code < 0 ? std::string() : keyFromPageCode(code);
}

std::string WebPlatform::waitForKey() {
    const int code = pageTakeKey();
    if (code >= 0) return keyFromPageCode(code);
    show();
    return keyFromPageCode(pageWaitForKey());
}

void WebPlatform::beep() {
    if (pageTonesWaiting() >= kMaxWaitingTones) {
        show();
        while (pageTonesWaiting() >= kMaxWaitingTones) pageWaitForToneStart();
    }
    wave_.nextTone(samples_);
    pageQueueTone(samples_.data(), static_cast<int>(samples_.size()), kToneSampleRate);
}

void WebPlatform::finishTones() {
    show();
    pageFinishTones();
}

TimeOfDay WebPlatform::timeOfDay() {
    const double ms = pageLocalMilliseconds();
    const long long whole = static_cast<long long>(ms / 1000);
    return {static_cast<int>(whole / 3600), static_cast<int>(whole / 60 % 60),
            static_cast<int>(whole % 60), (ms - static_cast<double>(whole) * 1000) / 1000};
}

LaunchError WebPlatform::replaceProgram(std::string_view file) {
    return programs_.replace(file);
}

LaunchError WebPlatform::runCommand(std::string_view command) {
    return programs_.command(*this, command);
}

void WebPlatform::exitProgram(int status) {
    programs_.end(status);
}

}  // namespace schul
