#pragma once
// Token buckets keyed by install or address: a burst, then a steady rate. Time comes from the
// caller, so tests step it instead of sleeping.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace gc::collector {

class RateLimiter {
public:
    // ratePerSecond <= 0: no limit.
    RateLimiter(double ratePerSecond, double burst) : rate_(ratePerSecond), burst_(burst) {}

    // True when `key` may go on now; otherwise `retryAfterSeconds` says when it may.
    bool Allow(const std::string& key, double nowSeconds, int& retryAfterSeconds);

private:
    struct Bucket {
        double tokens;
        double at;
    };
    double rate_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace gc::collector
