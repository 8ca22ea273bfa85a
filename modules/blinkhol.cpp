// blinkhol.tbc: Lichterlesen, finding the keys.
#include "lichterlesen.h"
#include "open_platform.h"

int main(int, char** argv) {
    auto platform = schul::openPlatform(argv[0]);
    schul::Console console(*platform);
    schul::Lichterlesen{console}.run();
}
