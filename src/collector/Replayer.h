#pragma once
// Re-plays daily results headless, each in a child process of the game with hard limits: CPU
// seconds, memory, no file it may write, a wall-clock deadline. One re-play at a time per
// worker (a core each by default); a queue with a cap in front of them, so a flood of
// submissions is answered at once with "busy" instead of piling up.

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gc::collector {

struct ReplayerConfig {
    std::string game;        // the desktop build's gatecrash, for desktop results
    std::string node;        // node, for browser results ...
    std::string nodeRunner;  // ... web/test/run-node.js
    std::string webGame;     // ... and the browser build's gatecrash.js
    int workers = 0;         // 0: one per core
    int queue = 32;          // waiting re-plays beyond the running ones
    int cpuSeconds = 20;     // a day's level takes well under a second of CPU headless
    int memoryMb = 2048;     // address space of the desktop game's run (0: no limit)
    int wallSeconds = 60;
};

struct ReplayJob {
    std::string date;
    std::string platform;  // "desktop" or "web"
    std::string replay;
};

struct ReplayOutcome {
    bool ran = false;  // the re-play ran to its end within the limits and said how it ended
    bool decided = false;
    bool won = false;
    int frames = 0;
    double percent = 0;
    std::string error;  // when it did not run: one line for the log (never the replay)
};

class Replayer {
public:
    explicit Replayer(ReplayerConfig config);
    ~Replayer();
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    // Nothing when the queue is full.
    std::optional<std::future<ReplayOutcome>> Submit(ReplayJob job);
    bool Serves(const std::string& platform) const;

private:
    struct Task {
        ReplayJob job;
        std::promise<ReplayOutcome> done;
    };
    void Work();
    ReplayOutcome Run(const ReplayJob& job) const;

    ReplayerConfig config_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    std::string emptyDir_;  // the browser runner's mount point: nothing is written there
};

}  // namespace gc::collector
