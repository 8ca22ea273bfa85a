// tippfix.tbc: Fingerrennen, the touch-typing trainer of the training suite.
#include "fingerrennen.h"
#include "open_platform.h"

int main(int, char** argv) {
    auto platform = schul::openPlatform(argv[0]);
    schul::Console console(*platform);
    schul::fingerrennen::Fingerrennen program(console);
    program.run();
}
