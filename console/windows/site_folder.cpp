// The site folder this build searches for module files.
#include "site_folder.h"

#ifndef SCHUL_SITE_FOLDER
#define SCHUL_SITE_FOLDER "%ProgramData%/schulprog"
#endif

namespace schul {

const char* const kSiteFolder = SCHUL_SITE_FOLDER;

}  // namespace schul
