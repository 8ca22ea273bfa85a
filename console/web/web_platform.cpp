// The browser platform over the page's script (page.js): each call into the page is one small
// function below, the waits (and a child's image) suspend the program (Asyncify) until the page
// resolves them.
#include "web_platform.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>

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

// Suspends until the page has a key, then gives it; with `timeoutMs` 0 or more, gives -1 once
// that time has passed first. No timer runs without a timeout: the page's key event resolves the
// wait.
EM_ASYNC_JS(int, pageWaitForKey, (double timeoutMs),
            { return await Module.schulPage.nextKey(timeoutMs); });

EM_JS(int, pageTonesWaiting, (), { return Module.schulPage.tonesWaiting(); });
EM_ASYNC_JS(void, pageWaitForToneStart, (), { await Module.schulPage.toneStarted(); });
EM_ASYNC_JS(void, pageFinishTones, (), { await Module.schulPage.tonesFinished(); });
EM_JS(void, pageQueueTone, (const std::int16_t* samples, int count, int rate),
      { Module.schulPage.queueTone(HEAP16.slice(samples >> 1, (samples >> 1) + count), rate); });

// The screen the page keeps for the images: the module's ScreenModel byte for byte (a plain
// block), each image starting on what the one before it left, as programs share the console
// segment on the PC. Taking it leaves the model as it is while the page keeps none.
EM_JS(void, pageKeepScreen, (const void* screen, int size), {
    Module.schulPage.keepScreen(HEAPU8.slice(screen, screen + size));
});
EM_JS(void, pageTakeScreen, (void* screen, int size), {
    const kept = Module.schulPage.keptScreen();
    if (kept && kept.length === size) HEAPU8.set(kept, screen);
});

// Runs the program at `program` of the list in a new instance of the module, `depth` children
// deep, and suspends until that image has ended; writes how it ended to `end`: the program that
// replaced it, or -1, and the status it ended with.
EM_ASYNC_JS(void, pageRunImage, (int program, int depth, int* end), {
    const ended = await Module.schulPage.runImage(program, depth);
    HEAP32[end >> 2] = ended.replacedBy;
    HEAP32[(end >> 2) + 1] = ended.status;
});

// Ends this instance's image: the page drops the instance and goes on with the image that waits
// for it. Never returns.
EM_JS(void, pageLeaveImage, (int replacedBy, int status), {
    Module.schulPage.leaveImage(replacedBy, status);
});

// The page offers the on-screen keys of `row` (KeyRow's order).
EM_JS(void, pageShowKeyRow, (int row), {
    Module.schulPage.showKeyRow(['menu', 'arrows', 'typing', 'special'][row]);
});
static_assert(static_cast<int>(KeyRow::menu) == 0 && static_cast<int>(KeyRow::arrows) == 1 &&
              static_cast<int>(KeyRow::typing) == 2 && static_cast<int>(KeyRow::special) == 3);

// Milliseconds since local midnight.
EM_JS(double, pageLocalMilliseconds, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
           now.getMilliseconds();
});

// Today's local date as year * 10000 + month * 100 + day.
EM_JS(int, pageToday, (), {
    const now = new Date();
    return now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate();
});

// The page's local storage, entry by entry (names and texts in UTF-8). It may refuse (a private
// window, a page opened from a file, a full quota): reading gives -2, writing false.
EM_JS(int, pageStorageRead, (const char* name, int nameLength, char* buffer, int capacity), {
    try {
        const key = new TextDecoder().decode(HEAPU8.subarray(name, name + nameLength));
        const text = window.localStorage.getItem(key);
        if (text === null) return -1;
        const bytes = new TextEncoder().encode(text);
        HEAPU8.set(bytes.subarray(0, capacity), buffer);
        return Math.min(bytes.length, capacity);
    } catch (error) {
        return -2;
    }
});
EM_JS(bool, pageStorageWrite, (const char* name, int nameLength, const char* text, int textLength), {
    try {
        const decoder = new TextDecoder();
        window.localStorage.setItem(decoder.decode(HEAPU8.subarray(name, name + nameLength)),
                                    decoder.decode(HEAPU8.subarray(text, text + textLength)));
        return true;
    } catch (error) {
        return false;
    }
});
EM_JS(void, pageStorageRemove, (const char* name, int nameLength), {
    try {
        window.localStorage.removeItem(new TextDecoder().decode(HEAPU8.subarray(name, name + nameLength)));
    } catch (error) {
    }
});

std::string storageName(std::string_view file) {
    return "schulprog/" + std::string(file);
}

int lengthOf(const std::string& s) {
    return static_cast<int>(s.size());
}

}  // namespace

ResultsFolder::Read WebResultsFolder::read(std::string_view file) {
    const std::string name = storageName(file);
    std::string text(kMostBytes + 1, '\0');
    const int got = pageStorageRead(name.data(), lengthOf(name), text.data(), lengthOf(text));
    if (got == -1) return {};
    if (got < 0) return {Read::Status::unreadable, {}};
    text.resize(static_cast<std::size_t>(got));
    return {Read::Status::read, std::move(text)};
}

bool WebResultsFolder::setAside(std::string_view file, std::string_view aside) {
    const Read old = read(file);
    if (old.status != Read::Status::read) return false;
    const std::string name = storageName(file), asideName = storageName(aside);
    if (!pageStorageWrite(asideName.data(), lengthOf(asideName), old.text.data(), lengthOf(old.text)))
        return false;
    pageStorageRemove(name.data(), lengthOf(name));
    return true;
}

// One setItem replaces the entry whole.
bool WebResultsFolder::replace(std::string_view file, std::string_view text) {
    const std::string name = storageName(file), value(text);
    return pageStorageWrite(name.data(), lengthOf(name), value.data(), lengthOf(value));
}

std::string keyFromPageCode(int code) {
    if (code >= 256) return std::string{'\0', static_cast<char>(code - 256)};
    return std::string(1, static_cast<char>(code));
}

int pageCodeFromKey(const std::string& key) {
    if (key.size() == 2 && key[0] == '\0') return 256 + static_cast<unsigned char>(key[1]);
    return key.empty() ? -1 : static_cast<unsigned char>(key[0]);
}

int WebPlatform::runSession(std::string_view file) {
    pageTakeScreen(&model_, sizeof model_);
    const int status = programs_.run(file);
    show(true);
    return status;
}

void WebPlatform::runImageProgram(std::size_t program, int depth) {
    pageTakeScreen(&model_, sizeof model_);
    programs_.start(*this, program, depth);
}

ImageEnd WebPlatform::runImage(std::size_t program, int depth) {
    static_assert(std::is_trivially_copyable_v<ScreenModel>);
    pageKeepScreen(&model_, sizeof model_);
    int end[2] = {-1, 0};
    pageRunImage(static_cast<int>(program), depth, end);
    pageTakeScreen(&model_, sizeof model_);
    shownOnce_ = false;  // the page shows what the image left
    if (end[0] < 0) return {std::nullopt, end[1]};
    return {static_cast<std::size_t>(end[0]), 0};
}

void WebPlatform::leaveImage(ImageEnd end) {
    pageKeepScreen(&model_, sizeof model_);
    pageLeaveImage(end.replacedBy ? static_cast<int>(*end.replacedBy) : -1, end.status);
    std::abort();  // the page has dropped this instance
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
    return keyFromPageCode(pageWaitForKey(-1));
}

std::optional<std::string> WebPlatform::waitForKeyUntil(std::int64_t deadline) {
    const int code = pageTakeKey();
    if (code >= 0) return keyFromPageCode(code);
    show();
    const std::int64_t left = deadline - steadyMilliseconds();
    if (left <= 0) return std::nullopt;
    const int waited = pageWaitForKey(static_cast<double>(left));
    if (waited < 0) return std::nullopt;
    return keyFromPageCode(waited);
}

std::int64_t WebPlatform::steadyMilliseconds() {
    return static_cast<std::int64_t>(emscripten_get_now());
}

CalendarDate WebPlatform::today() {
    const int date = pageToday();
    return {date / 10000, date / 100 % 100, date % 100};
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
    return programs_.command(command);
}

void WebPlatform::exitProgram(int status) {
    programs_.end(status);
}

}  // namespace schul
