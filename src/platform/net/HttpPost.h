#pragma once
// One request at a time to a web service (a JSON POST, or a GET), answered later: a frame starts
// a request and looks for its reply in a later frame, never waiting for the network. Per platform
// (HttpPostDesktop.cpp: libcurl on a worker thread; HttpPostWeb.cpp: the browser's fetch with
// keepalive, and sendBeacon for what is left when the page goes away).
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace gc::net {

struct HttpReply {
    int status = 0;           // the HTTP status; 0: no answer (refused, dropped, timed out)
    double retryAfter = -1;   // seconds from a Retry-After header, -1 without one
    std::string body;         // the answer, cut to the size the request asked to keep
    std::string error;        // why there was no answer
    bool cut = false;         // the answer was longer than the request kept
};

class HttpPost {
public:
    virtual ~HttpPost() = default;
    // Starts a POST of `body` (application/json) to `url`. Only while not Busy().
    // Its reply keeps the start of the answer, enough for a one-line reason.
    virtual void Start(const std::string& url, std::string body) = 0;
    // Starts a GET of `url`; its reply keeps up to `keepBytes` of the answer. Only while not Busy().
    virtual void StartGet(const std::string& url, std::size_t keepBytes) = 0;
    // A request is under way and its reply not yet taken.
    virtual bool Busy() const = 0;
    // The reply of the request under way, once it has come (handed out once).
    virtual std::optional<HttpReply> TakeReply() = 0;
    // For quitting only: waits up to `seconds` for the reply; false if none came.
    virtual bool WaitForReply(double seconds) = 0;
    // Hands `body` to the platform to deliver after the page has gone (the browser's beacon);
    // false where there is no such thing. Nothing is heard of it again.
    virtual bool SendAfterExit(const std::string& url, const std::string& body) = 0;
};

// The platform's own.
std::unique_ptr<HttpPost> MakeHttpPost();
// "desktop" or "web", as the collector is told.
const char* PlatformName();

}  // namespace gc::net
