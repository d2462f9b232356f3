#include <csignal>

#include "app/App.h"

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG, which the store handles
    // like a full disk, instead of the signal ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    return gc::RunApp(argc, argv);
}
