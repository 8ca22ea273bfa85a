// funkhatz.tbc: Funkenhatz, the game of the cursor keys.
#include "funkenhatz.h"
#include "open_platform.h"

int main(int, char** argv) {
    auto platform = schul::openPlatform(argv[0]);
    schul::Console console(*platform);
    schul::Funkenhatz{console}.run();
}
