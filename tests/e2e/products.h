// The programs this build made, by path (empty for one it did not build), and the golden screens.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "golden.h"

namespace schul::e2e {

// The build defines each of these: a program's path, or "" for one it did not build.
inline constexpr std::string_view kWahl = SCHUL_WAHL;
inline constexpr std::string_view kRuckel = SCHUL_RUCKEL;
inline constexpr std::string_view kKeyshow = SCHUL_KEYSHOW;
inline constexpr std::string_view kRelay = SCHUL_RELAY;
inline constexpr std::string_view kListfds = SCHUL_LISTFDS;
// The menu built with a site folder of its own, and that folder.
inline constexpr std::string_view kWahlSite = SCHUL_WAHL_SITE;
inline constexpr std::string_view kSiteFolder = SCHUL_SITE_FOLDER;

// The modules the suite ships: the help and the training programs (Fingerrennen with its
// lessons).
inline constexpr std::string_view kHilfen = SCHUL_HILFEN;
inline constexpr std::string_view kBlinkhol = SCHUL_BLINKHOL;
inline constexpr std::string_view kFunkhatz = SCHUL_FUNKHATZ;
inline constexpr std::string_view kTippfix = SCHUL_TIPPFIX;
inline constexpr std::string_view kLessonFile = SCHUL_LESSON_FILE;

using test::blankScreen;
using test::fixtureRows;
using test::fixtureText;

}  // namespace schul::e2e
