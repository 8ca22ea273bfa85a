// The site folder for a school's own module files, fixed when the programs are built; it may name
// environment variables (%ProgramData%), expanded when a program starts.
#pragma once

namespace schul {

// Searched after the current folder and before the programs' own folder. Defined on its own, so
// that a program may be linked with another one.
extern const char* const kSiteFolder;

}  // namespace schul
