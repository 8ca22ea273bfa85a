// The site folder of the test build of the menu.
#include "site_folder.h"

namespace schul {

const char* const kSiteFolder = SCHUL_TEST_SITE_FOLDER;

}  // namespace schul
