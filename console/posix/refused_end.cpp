// The program's own end when the system refuses it what it needs.
#include "refused_end.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <system_error>

#include "descriptors.h"
#include "segment.h"
#include "tty.h"

namespace schul {
namespace {

std::string programName(const char* argv0) {
    const char* slash = argv0 != nullptr ? std::strrchr(argv0, '/') : nullptr;
    return slash != nullptr ? slash + 1 : argv0 != nullptr ? argv0 : "schulprog";
}

struct Refusal {
    Shortage shortage = Shortage::other;
    const char* detail = "";  // the exception's own words
};

// Taken apart without allocating: the exception may be the lack of memory.
Refusal refusalOf(std::exception_ptr exception) {
    if (!exception) return {};
    try {
        std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
        return {Shortage::memory};
    } catch (const std::system_error& error) {
        return {shortageOf(error.code()), error.what()};
    } catch (const std::exception& error) {
        return {Shortage::other, error.what()};
    } catch (...) {
    }
    return {};
}

// What the user needs to know beside the shortage: for a file size limit the size the segment
// needs (the only file the programs write while they start).
std::string detailFor(const Refusal& refusal) {
    if (refusal.shortage == Shortage::fileSize)
        return std::to_string((segmentFileSize() + 1023) / 1024) + " KB";
    return refusal.detail;
}

std::string messageFor(const char* argv0, const Refusal& refusal) {
    return failureMessage(programName(argv0), refusal.shortage, detailFor(refusal),
                          environmentLocale());
}

constexpr std::size_t kShortages = static_cast<std::size_t>(Shortage::other) + 1;

// Made while the program starts, for an end without memory to make them then.
std::array<std::string, kShortages> preparedMessages;
const char* programArgv0 = nullptr;

[[noreturn]] void endOnUncaughtException() {
    const Refusal refusal = refusalOf(std::current_exception());
    restoreForFatalMessage();
    std::string message;
    try {
        message = messageFor(programArgv0, refusal);
    } catch (...) {
        message.clear();
    }
    writeAll(STDERR_FILENO, !message.empty()
                                ? message
                                : preparedMessages[static_cast<std::size_t>(refusal.shortage)]);
    _exit(kRefusedStatus);
}

}  // namespace

void endUncaughtExceptionsWithAMessage(const char* argv0) {
    programArgv0 = argv0;
    for (std::size_t i = 0; i < kShortages; ++i)
        preparedMessages[i] = messageFor(argv0, {static_cast<Shortage>(i)});
    std::set_terminate(endOnUncaughtException);
}

void endRefused(const char* argv0, Shortage shortage) {
    writeAll(STDERR_FILENO, messageFor(argv0, {shortage}));
    std::exit(kRefusedStatus);
}

void endRefusedByCaughtException(const char* argv0) {
    writeAll(STDERR_FILENO, messageFor(argv0, refusalOf(std::current_exception())));
    std::exit(kRefusedStatus);
}

}  // namespace schul
