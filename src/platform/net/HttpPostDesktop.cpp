/*
 * Performs one HTTP request at a time on a worker thread, so starting one does not wait for the
 * network. Begin stores the request and sets job_, Run takes it, transfers without holding the
 * lock and leaves the result in reply_, and TakeReply hands that out and frees the slot. mu_
 * guards these shared fields, while abort_ is atomic because a running transfer reads it without
 * the lock. The curl handle is created, used and released by the worker.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/net/CurlLib.h"
#include "platform/net/HttpPost.h"

namespace gc::net {
namespace {

constexpr long kConnectSeconds = 10;
// Covers the whole transfer, connecting included, so the two limits do not add up.
constexpr long kTotalSeconds = 30;
constexpr std::size_t kKeptBody = 512;  // of a POST's answer: enough for a one-line reason

// libcurl on a worker thread of its own: the main thread hands over a request and picks up
// the reply in a later frame. One easy handle, kept, so a connection to the collector is reused.
// The library is opened by the worker at the first request (CurlLib.h).
class CurlPost : public HttpPost {
public:
    CurlPost() = default;
    ~CurlPost() override {
        {
            // Set under the lock, so the worker cannot miss it between testing its condition and
            // falling asleep.
            std::lock_guard<std::mutex> lock(mu_);
            quit_ = true;
        }
        abort_ = true;  // a transfer under way gives up at its next progress call
        wake_.notify_all();
        // The worker uses this object's members, so it must end before they are destroyed. Without
        // a first request there is no thread to join.
        if (worker_.joinable()) worker_.join();
    }

    void Start(const std::string& url, std::string body) override { Begin(url, std::move(body), false, kKeptBody); }
    void StartGet(const std::string& url, std::size_t keepBytes) override { Begin(url, {}, true, keepBytes); }
    bool Busy() const override {
        std::lock_guard<std::mutex> lock(mu_);
        return busy_;
    }
    std::optional<HttpReply> TakeReply() override {
        std::lock_guard<std::mutex> lock(mu_);
        if (!reply_) return std::nullopt;
        // The slot is freed here, not when the transfer ends: a finished reply blocks the next
        // request until it is collected.
        busy_ = false;
        return std::exchange(reply_, std::nullopt);
    }
    bool WaitForReply(double seconds) override {
        std::unique_lock<std::mutex> lock(mu_);
        // Negative seconds count as zero, which just checks once. The wait also ends when no
        // request is under way, so true alone does not promise a reply.
        return done_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)),
                              [this] { return reply_.has_value() || !busy_; });
    }
    bool SendAfterExit(const std::string&, const std::string&) override { return false; }

private:
    struct Kept {
        std::string* body;
        std::size_t limit;
        bool cut = false;
    };

    // A call while a request is under way is dropped without a sign, so callers check Busy()
    // first.
    void Begin(const std::string& url, std::string body, bool get, std::size_t keep) {
        std::lock_guard<std::mutex> lock(mu_);
        if (busy_) return;
        url_ = url;
        body_ = std::move(body);
        get_ = get;
        keep_ = keep;
        reply_.reset();
        busy_ = true;
        // A flag rather than the notification alone: a worker that is not yet waiting still finds
        // the job when it tests its condition.
        job_ = true;
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
        wake_.notify_all();
    }

    // A library that cannot be loaded does not end the loop: each request is then answered with
    // status 0 and the reason, so callers see an ordinary failed delivery.
    void Run() {
        std::string why;
        lib_ = LoadCurl(&why);
        CURL* curl = lib_ ? lib_->curl_easy_init() : nullptr;
        if (lib_ && !curl) why = "libcurl could not start";
        for (;;) {
            std::string url, body;
            bool get = false;
            std::size_t keep = kKeptBody;
            {
                std::unique_lock<std::mutex> lock(mu_);
                wake_.wait(lock, [this] { return job_ || quit_; });
                // Tested before the job is taken, so a request not yet begun is dropped on
                // shutdown.
                if (quit_) break;
                job_ = false;
                // Taken out under the lock so that the transfer can run without it; otherwise
                // Busy() on the main thread could block for the length of the transfer.
                url = url_;
                body = std::move(body_);
                get = get_;
                keep = keep_;
            }
            HttpReply r;
            if (curl) r = Perform(curl, url, body, get, keep);
            else r.error = why;
            {
                std::lock_guard<std::mutex> lock(mu_);
                reply_ = std::move(r);
            }
            done_.notify_all();
        }
        if (curl) lib_->curl_easy_cleanup(curl);
    }

    // Keeps the start of the answer: with a limit of 512 and 500 bytes held, a chunk of 100 adds
    // 12 and sets cut. The full 100 is still returned, because libcurl treats a smaller count as a
    // write error and ends the transfer.
    static std::size_t OnBody(char* data, std::size_t size, std::size_t n, void* out) {
        auto* k = static_cast<Kept*>(out);
        const std::size_t room = k->limit - std::min(k->limit, k->body->size());
        if (size * n > room) k->cut = true;
        k->body->append(data, std::min(size * n, room));
        return size * n;
    }
    // libcurl passes one header line at a time, not null-terminated, hence the copy before strtod.
    // The name is compared in lower case, as header names ignore case.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t n, void* out) {
        const std::string line(data, size * n);
        constexpr const char kName[] = "retry-after:";
        if (line.size() > sizeof kName - 1) {
            std::string head = line.substr(0, sizeof kName - 1);
            std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
            if (head == kName) {
                char* end = nullptr;
                const double v = std::strtod(line.c_str() + sizeof kName - 1, &end);
                // A date instead of seconds converts nothing, so end stays at the start and the
                // value remains -1.
                if (end != line.c_str() + sizeof kName - 1 && v >= 0) *static_cast<double*>(out) = v;
            }
        }
        return size * n;
    }
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        // Any value but 0 makes libcurl abandon the transfer.
        return static_cast<CurlPost*>(self)->abort_ ? 1 : 0;
    }

    HttpReply Perform(CURL* curl, const std::string& url, const std::string& body, bool get, std::size_t keep) {
        HttpReply r;
        Kept kept{&r.body, keep};
        char error[CURL_ERROR_SIZE] = "";
        curl_slist* headers = get ? nullptr : lib_->curl_slist_append(nullptr, "Content-Type: application/json");
        // Clears the options of the previous request but keeps open connections for reuse, so all
        // options must be set again below.
        lib_->curl_easy_reset(curl);
        lib_->curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        lib_->curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        lib_->curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // another thread: no SIGALRM for timeouts
        if (get) {
            lib_->curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        } else {
            lib_->curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            // libcurl does not copy this data; the body lives in Run until the transfer is over.
            // The size is given so that the length does not depend on a terminating null.
            lib_->curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
            lib_->curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        }
        lib_->curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
        lib_->curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTotalSeconds);
        lib_->curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
        lib_->curl_easy_setopt(curl, CURLOPT_WRITEDATA, &kept);
        lib_->curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
        lib_->curl_easy_setopt(curl, CURLOPT_HEADERDATA, &r.retryAfter);
        // The progress callback is called only with this at 0; without it, quitting would wait for
        // the transfer to end by itself.
        lib_->curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        lib_->curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        lib_->curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        lib_->curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        const CURLcode rc = lib_->curl_easy_perform(curl);
        if (rc == CURLE_OK) {
            long status = 0;
            lib_->curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            r.status = static_cast<int>(status);
            r.cut = kept.cut;
        } else {
            r.status = 0;
            // The header may have arrived before the transfer broke; without an answer it must not
            // steer the next try.
            r.retryAfter = -1;
            // The buffer's message is the more specific one, but libcurl may leave it empty.
            r.error = *error ? error : lib_->curl_easy_strerror(rc);
        }
        lib_->curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);  // the buffer ends with this call
        // The handle outlives this call, so it lets go of the list before the list is freed.
        lib_->curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        lib_->curl_slist_free_all(headers);
        return r;
    }

    const CurlLib* lib_ = nullptr;  // the worker's own
    mutable std::mutex mu_;
    std::condition_variable wake_, done_;
    std::thread worker_;
    std::atomic<bool> abort_{false};
    // job_ is set from Begin until the worker picks the request up, busy_ from Begin until
    // TakeReply hands out the reply.
    bool quit_ = false, job_ = false, busy_ = false, get_ = false;
    std::size_t keep_ = kKeptBody;
    std::string url_, body_;
    std::optional<HttpReply> reply_;
};

}  // namespace

std::unique_ptr<HttpPost> MakeHttpPost() { return std::make_unique<CurlPost>(); }

const char* PlatformName() { return "desktop"; }

}  // namespace gc::net
