#include <emscripten.h>

#include "platform/net/HttpPost.h"

namespace gc::net {
namespace {

// The request lives on the JavaScript side (Module.gcHttp) and a frame polls it. keepalive lets
// a request finish when the page is closed under it; credentials are never sent.
EM_JS(void, gc_http_start, (const char* url, const char* body), {
    const r = Module.gcHttp = {done: false, status: 0, retryAfter: -1, body: "", error: ""};
    if (typeof fetch !== "function") {
        r.done = true;
        r.error = "no fetch here";
        return;
    }
    fetch(UTF8ToString(url), {method: "POST", body: UTF8ToString(body), keepalive: true, credentials: "omit",
                              headers: {"Content-Type": "application/json"}})
        .then((res) => res.text().then((text) => {
            r.status = res.status;
            const after = Number(res.headers.get("Retry-After"));
            r.retryAfter = res.headers.has("Retry-After") && after >= 0 ? after : -1;
            r.body = text.slice(0, 512);
        }))
        .catch((e) => { r.status = 0; r.error = String(e && e.message || e); })
        .finally(() => { r.done = true; });
});
EM_JS(int, gc_http_done, (), { return Module.gcHttp && Module.gcHttp.done ? 1 : 0; });
EM_JS(int, gc_http_status, (), { return Module.gcHttp.status; });
EM_JS(double, gc_http_retry_after, (), { return Module.gcHttp.retryAfter; });
EM_JS(void, gc_http_text, (int which, char* out, int size), {
    const r = Module.gcHttp;
    stringToUTF8(which ? r.error : r.body, out, size);
});
// text/plain: a beacon to another origin may carry no other type without asking first, and
// the collector takes it as JSON all the same.
EM_JS(int, gc_http_beacon, (const char* url, const char* body), {
    if (typeof navigator === "undefined" || !navigator.sendBeacon) return 0;
    return navigator.sendBeacon(UTF8ToString(url), new Blob([UTF8ToString(body)], {type: "text/plain"})) ? 1 : 0;
});

std::string Text(int which) {
    char buf[600];
    gc_http_text(which, buf, sizeof buf);
    return buf;
}

class FetchPost : public HttpPost {
public:
    void Start(const std::string& url, std::string body) override {
        if (busy_) return;
        busy_ = true;
        gc_http_start(url.c_str(), body.c_str());
    }
    bool Busy() const override { return busy_; }
    std::optional<HttpReply> TakeReply() override {
        if (!busy_ || !gc_http_done()) return std::nullopt;
        busy_ = false;
        HttpReply r;
        r.status = gc_http_status();
        r.retryAfter = gc_http_retry_after();
        r.body = Text(0);
        r.error = Text(1);
        return r;
    }
    // The browser answers between frames, never inside one.
    bool WaitForReply(double) override { return gc_http_done() != 0; }
    bool SendAfterExit(const std::string& url, const std::string& body) override {
        return gc_http_beacon(url.c_str(), body.c_str()) != 0;
    }

private:
    bool busy_ = false;
};

}  // namespace

std::unique_ptr<HttpPost> MakeHttpPost() { return std::make_unique<FetchPost>(); }

const char* PlatformName() { return "web"; }

}  // namespace gc::net
