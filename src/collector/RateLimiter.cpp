#include "collector/RateLimiter.h"

#include <cmath>

namespace gc::collector {
namespace {
// Beyond this many keys, buckets that have filled up again are forgotten: a full bucket is
// the same as none, so only keys still paying for a burst are kept.
constexpr std::size_t kSweepAt = 100000;
}  // namespace

bool RateLimiter::Allow(const std::string& key, double now, int& retryAfterSeconds) {
    retryAfterSeconds = 0;
    if (rate_ <= 0) return true;
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= kSweepAt) {
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            if (it->second.tokens + (now - it->second.at) * rate_ >= burst_) {
                it = buckets_.erase(it);
            } else {
                ++it;
            }
        }
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        b.tokens = std::min(burst_, b.tokens + (now - b.at) * rate_);
        b.at = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / rate_)));
    return false;
}

}  // namespace gc::collector
