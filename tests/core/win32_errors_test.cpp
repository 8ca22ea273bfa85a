// The error numbers for Win32 error codes from starting a program.
#include <gtest/gtest.h>

#include "launch_rules.h"

namespace schul {
namespace {

TEST(LaunchErrorFromWin32, MapsEachCodeToItsErrorNumber) {
    const struct {
        unsigned long code;
        LaunchError error;
    } cases[] = {
        {2, 53},     // file not found
        {3, 76},     // path not found
        {5, 75},     // access denied
        {4, 67},     // too many open files
        {8, 7},      // not enough memory
        {193, 206},  // not a program (no valid Win32 application)
        {6, 51},     // invalid handle: what wine gives for a folder
        {14, 51},    // out of memory in another sense: any other refusal
        {0, 51},    {1, 51}, {87, 51}, {0xFFFFFFFFul, 51},
    };
    for (const auto& c : cases)
        EXPECT_EQ(launchErrorFromWin32(c.code), c.error) << "Win32 error code " << c.code;
}

}  // namespace
}  // namespace schul
