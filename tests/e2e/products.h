// The programs this build made, by path (empty for one it did not build), and the golden screens.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "golden.h"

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
#ifdef SCHUL_WAHL_SITE
inline constexpr std::string_view kWahlSite = SCHUL_WAHL_SITE;
inline constexpr std::string_view kSiteFolder = SCHUL_SITE_FOLDER;
#else
inline constexpr std::string_view kWahlSite;
inline constexpr std::string_view kSiteFolder;
#endif
#ifdef SCHUL_RELAY
inline constexpr std::string_view kRelay = SCHUL_RELAY;
#else
inline constexpr std::string_view kRelay;
#endif

#ifdef SCHUL_HILFEN
inline constexpr std::string_view kHilfen = SCHUL_HILFEN;
#else
inline constexpr std::string_view kHilfen;
#endif
#ifdef SCHUL_PLACEHOLDER
inline constexpr std::string_view kPlaceholder = SCHUL_PLACEHOLDER;
#else
inline constexpr std::string_view kPlaceholder;
#endif

using test::fixtureRows;
using test::fixtureText;

}  // namespace schul::e2e
