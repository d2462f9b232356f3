// gatecrash-collector: takes the game's progression events over HTTP, keeps each once in
// SQLite or PostgreSQL, and shows the level funnel.

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <pthread.h>
#include <thread>

#include "collector/Log.h"
#include "collector/Service.h"

using namespace gc::collector;

// Turns the command line into a ServiceConfig, then brings things up in a fixed order: stop
// signals blocked, store opened, optional Replayer built, socket bound, addresses printed, and
// finally Run, which holds this thread until the service stops. Bad arguments return 2, a store or
// socket that cannot be opened returns 1, and a normal stop returns 0.
int main(int argc, char** argv) {
    CLI::App app{"gatecrash-collector: the game's analytics service"};
    std::string db = "sqlite:collector.sqlite";
    std::string listen = "127.0.0.1:8787";
    std::string tokenFile;
    int connections = 8;
    ServiceConfig config;
    app.add_option("--db", db, "sqlite:PATH or postgresql://... (a libpq URI)");
    app.add_option("--listen", listen, "HOST:PORT to serve on (port 0: any free port)");
    app.add_option("--read-token", config.readToken, "token that reading the funnel needs (default: made and printed)");
    app.add_option("--read-token-file", tokenFile, "read the token from this file instead (kept out of the process list)");
    app.add_option("--web", config.webDir, "the browser build's folder, served at /")->check(CLI::ExistingDirectory);
    app.add_option("--dashboard-dir", config.dashboardDir, "the dashboard's files")->check(CLI::ExistingDirectory);
    app.add_option("--threads", config.threads, "request threads")->check(CLI::Range(1, 1024));
    app.add_option("--db-connections", connections, "PostgreSQL connections")->check(CLI::Range(1, 256));
    app.add_option("--install-rate", config.installRate, "batches a second per install (0: no limit)")->check(CLI::NonNegativeNumber);
    app.add_option("--install-burst", config.installBurst, "batches an install may send at once")->check(CLI::PositiveNumber);
    app.add_option("--address-rate", config.addressRate, "requests a second per client address (0: no limit)")->check(CLI::NonNegativeNumber);
    app.add_option("--address-burst", config.addressBurst, "requests an address may send at once")->check(CLI::PositiveNumber);
    app.add_option("--timeout", config.timeoutSeconds, "seconds a slow client gets to send or take")->check(CLI::Range(1, 300));
    ReplayerConfig replay;
    app.add_option("--replayer", replay.game, "the desktop game, to re-play daily results made on the desktop")
        ->check(CLI::ExistingFile);
    app.add_option("--web-replayer", replay.webGame,
                   "the browser build's gatecrash.js, to re-play results made in the browser (under node)")
        ->check(CLI::ExistingFile);
    // Set before parsing, so that --node can replace it; nodeRunner has no option and stays as
    // built in.
    replay.node = "node";
    replay.nodeRunner = GATECRASH_NODE_RUNNER;
    app.add_option("--node", replay.node, "node, for --web-replayer");
    app.add_option("--replays", replay.workers, "re-plays at a time (default: one per core)")->check(CLI::Range(0, 256));
    app.add_option("--replay-queue", replay.queue, "re-plays waiting beyond those running")->check(CLI::Range(0, 10000));
    app.add_option("--replay-cpu", replay.cpuSeconds, "CPU seconds one re-play may take")->check(CLI::Range(1, 600));
    app.add_option("--replay-memory", replay.memoryMb,
                   "MiB of address space one desktop re-play may take (0: no limit, for a sanitizer build)")
        ->check(CLI::Range(0, 1 << 20));
    app.add_option("--daily-rate", config.dailyRate, "daily results a second per install (0: no limit)")->check(CLI::NonNegativeNumber);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help as a ParseError too, with exit code 0: app.exit prints the help
        // text. Real mistakes get one line on stderr and code 2.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::fprintf(stderr, "gatecrash-collector: %s\n", e.what());
        return 2;
    }
    if (config.dashboardDir.empty()) config.dashboardDir = GATECRASH_DASHBOARD_DIR;
    // The last colon splits host from port, so a host may hold colons itself: "::1:8787" gives
    // "::1" and 8787.
    auto colon = listen.rfind(':');
    try {
        if (colon == std::string::npos) throw std::invalid_argument("");
        config.host = listen.substr(0, colon);
        std::size_t used = 0;
        config.port = std::stoi(listen.substr(colon + 1), &used);
        if (used != listen.size() - colon - 1 || config.port < 0 || config.port > 65535) throw std::invalid_argument("");
    } catch (const std::exception&) {
        std::fprintf(stderr, "gatecrash-collector: --listen must be HOST:PORT\n");
        return 2;
    }
    if (!tokenFile.empty()) {
        std::ifstream in(tokenFile);
        // Only the first line counts, and it replaces a --read-token given as well. An empty file
        // ends at eof, which is no error here: the token stays empty and one is made below.
        std::getline(in, config.readToken);
        if (!in && !in.eof()) {
            std::fprintf(stderr, "gatecrash-collector: cannot read --read-token-file\n");
            return 2;
        }
    }
    bool madeToken = config.readToken.empty();
    if (madeToken) config.readToken = MakeToken();

    // SIGINT and SIGTERM end the run cleanly; a thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that starts them, so this comes before anything below
    // can start one. A thread with these signals unblocked could take a SIGTERM by its default
    // action, ending the process without Stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a connection the client has closed then fails with an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<Store> store;
    try {
        store = OpenStore(db, connections);
    } catch (const std::exception& e) {
        LogLine(std::string("error: cannot open the store: ") + e.what());
        return 1;
    }
    // Declared ahead of the service, and so destroyed after it: config carries only a raw pointer
    // to it. With neither game given, config.replayer is left as it was.
    std::unique_ptr<Replayer> replayer;
    if (!replay.game.empty() || !replay.webGame.empty()) {
        replayer = std::make_unique<Replayer>(replay);
        config.replayer = replayer.get();
    }
    Service service(*store, config);
    if (!service.Bind()) {
        LogLine("error: cannot listen on " + listen);
        return 1;
    }
    // The port is asked of the service after Bind, since with --listen port 0 the number is known
    // only then.
    std::string base = "http://" + config.host + ":" + std::to_string(service.Port());
    LogLine("started on " + base + ", store " + store->Describe() +
            (store->Ping() ? "" : " (unavailable for now)"));
    // What an operator needs, on stdout; the token only when it was made here.
    std::printf("collector: %s/\n", base.c_str());
    if (!config.webDir.empty()) std::printf("game: %s/\n", base.c_str());
    std::printf("dashboard: %s/dashboard%s\n", base.c_str(),
                madeToken ? ("?token=" + config.readToken).c_str() : "");
    if (madeToken) std::printf("read token: %s\n", config.readToken.c_str());
    // Run blocks from here on, and stdout into a pipe or file is buffered, so unflushed lines
    // would not show until exit.
    std::fflush(stdout);

    // Started only after the last early return: destroying a std::thread that was not joined
    // terminates the program.
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        service.Stop();
    });
    service.Run();
    // Run also ends if the listening socket fails; wake the waiting thread then.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // The join comes after the signal because it ends the life of the handle pthread_kill uses. It
    // also keeps service and stopSignals, captured by reference, alive until the thread is done.
    stopper.join();
    LogLine("stopped after " + std::to_string(service.BatchesStored()) + " batches stored");
    return 0;
}
