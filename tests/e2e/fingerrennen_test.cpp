// Fingerrennen in a real terminal, laid out as installed beside the menu with a lesson file of
// one short lesson: from the menu's 1 through the lesson, a wrong key on the way, to the result
// screen, the results kept in the pupil's data folder, and F10 back to the menu.
#include <gtest/gtest.h>

#include <string>

#include "files.h"
#include "harness.h"
#include "products.h"
#include "training_layout.h"

namespace schul::e2e {
namespace {

constexpr std::string_view kLine = "fjfj fjfj fjfj fjfj fjfj fjfj fjfj fjfj";  // 40 keys with Enter

class FingerrennenFromTheMenu : public TrainingLayout {
protected:
    FingerrennenFromTheMenu() : TrainingLayout(kTippfix, "tippfix.tbc", "Fingerrennen") {}

    void SetUp() override {
        TrainingLayout::SetUp();
        if (IsSkipped()) return;
        test::writeFile(
            bin() / "fingerrennen-lektionen.txt",
            "# Eine Lektion zum Ausprobieren\n[Kurz: f und j]\n" + std::string(kLine) + "\n");
    }
};

// The key cell of the typing picture's F, and the typing row's first cell.
bool lit(const Screen& s, int row, int col) {
    return s.at(row, col).bg == 7 && s.at(row, col).fg == 0;
}

TEST_F(FingerrennenFromTheMenu, OneLessonFromTheMenusKeyToTheResultAndBackByF10) {
    startMenu();
    term->send("1");
    ASSERT_TRUE(term->waitForText("*****  F I N G E R R E N N E N  *****"));
    ASSERT_TRUE(term->waitForText("Eingabetaste: Lektion wählen   F10: zurück zum Menü"));
    EXPECT_EQ(programPid(), menuPid) << "the module replaced the menu";
    term->send("\r");
    ASSERT_TRUE(term->waitForText("  1  Kurz: f und j"));
    term->send("\r");
    ASSERT_TRUE(term->waitFor(
        [](const Screen& s) {
            return s.rowText(7).find("fjfj fjfj") != std::string::npos &&
                   s.rowText(10) == "  linker Zeigefinger" && lit(s, 18, 32) && !s.cursorVisible;
        },
        kDefaultTimeout, "the drill: the line, the finger, the F lit"));

    // A wrong key beeps and shows in red where the f is due; the light stays on the F.
    term->send("x");
    ASSERT_TRUE(term->waitForBells(1));
    ASSERT_TRUE(
        term->waitFor([](const Screen& s) { return s.at(8, 4).utf8 == "x" && s.at(8, 4).bg == 4; },
                      kDefaultTimeout, "the red x at its place"));
    EXPECT_TRUE(lit(term->screen(), 18, 32));

    term->send("f");
    ASSERT_TRUE(term->waitFor(
        [](const Screen& s) {
            return s.at(8, 4).utf8 == "f" && s.at(8, 4).bg == 0 && lit(s, 18, 44) &&
                   !lit(s, 18, 32) && s.rowText(10) == "  rechter Zeigefinger";
        },
        kDefaultTimeout, "f typed, the light on the J"));
    term->send(std::string(kLine.substr(1)) + "\r");
    ASSERT_TRUE(term->waitForText("Bestanden! Höchstens 3 % Fehler sind erlaubt."));
    const Screen result = term->screen();
    EXPECT_TRUE(result.contains("Fehler:                2,5 %  (1 falsche Taste bei 40 Zeichen)"))
        << result.text();
    EXPECT_TRUE(result.contains("Gespeichert in fingerrennen.txt, Ort: ~/.local/share/schulprog."))
        << result.text();
    EXPECT_EQ(term->bells().size(), 1u);
    const std::string kept = keptResults("fingerrennen").value_or("");
    EXPECT_NE(kept.find("lektion.1.fehler_promille = 25\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("lektion.1.bestanden = "), std::string::npos) << kept;
    EXPECT_NE(kept.find("taste.f.fehler = 1\n"), std::string::npos) << kept;

    backToTheMenuAndEnd();
}

}  // namespace
}  // namespace schul::e2e
