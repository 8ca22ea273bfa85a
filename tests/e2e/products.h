// The programs this build made, by path (empty for one it did not build), and the golden screens.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace schul::e2e {

#ifdef SCHUL_WAHL
inline constexpr std::string_view kWahl = SCHUL_WAHL;
#else
inline constexpr std::string_view kWahl;
#endif
#ifdef SCHUL_RUCKEL
inline constexpr std::string_view kRuckel = SCHUL_RUCKEL;
#else
inline constexpr std::string_view kRuckel;
#endif
#ifdef SCHUL_KEYSHOW
inline constexpr std::string_view kKeyshow = SCHUL_KEYSHOW;
#else
inline constexpr std::string_view kKeyshow;
#endif
#ifdef SCHUL_RELAY
inline constexpr std::string_view kRelay = SCHUL_RELAY;
#else
inline constexpr std::string_view kRelay;
#endif

// A golden screen from tests/fixtures, in the text form of dumpScreen.
inline std::string fixtureText(std::string_view name) {
    const std::string path = std::string(SCHUL_FIXTURE_DIR) + "/" + std::string(name);
    std::ifstream in(path);
    if (!in) ADD_FAILURE() << "missing fixture " << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace schul::e2e
