// The training programs as their tests run them: the run, a panel row, the screen's bounds, a
// results folder's name and notice.
#include "program_session.h"

#include <gtest/gtest.h>

#include "text.h"

namespace schul::test {

std::optional<std::string> runUntilStopped(const std::function<void()>& program) {
    try {
        program();
    } catch (const KeysExhausted&) {
    } catch (const ProgramReplaced& replaced) {
        return replaced.file;
    }
    return std::nullopt;
}

// The panel's frame stands in columns 2 and 79; its text from column 4.
std::string panelRow(const ScreenModel& screen, int row) {
    std::string text = rowText(screen, row, Trailing::kept).substr(3, 75);
    text.erase(text.find_last_not_of(' ') + 1);
    return utf8FromCp437(text);
}

void expectFitsIn80By24(const ScreenModel& screen) {
    EXPECT_EQ(rowText(screen, 25), "");
    EXPECT_FALSE(screen.pendingScroll);
}

void expectPanelEdges(const ScreenModel& screen, std::initializer_list<int> rows) {
    for (const int row : rows)
        EXPECT_EQ(screen.at(row, 79).ch, 0xBA) << "the frame on row " << row;  // ║
}

std::string longFolderName() {
    std::string folder = "/home/Klasse 5b";
    for (int i = 0; i < 40; ++i) folder += "/Ordner " + std::to_string(i);
    return folder;
}

std::string saveNotice(HeadlessResultsFolder folder, std::string_view program) {
    ResultsFile file(folder, program);
    file.save();
    return file.notice();
}

AtResult typing(std::vector<std::string> keys) {
    return [keys](WatchedPlatform& platform) { platform.typeKeys(keys); };
}

}  // namespace schul::test
