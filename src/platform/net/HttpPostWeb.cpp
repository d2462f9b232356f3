#include <emscripten.h>

#include <string>

#include "platform/net/HttpPost.h"

namespace gc::net {
namespace {

// Each client's request lives on the JavaScript side (Module.gcHttp[id]) and a frame polls it.
// A POST goes with keepalive, so it may finish when the page is closed under it; credentials
// are never sent.
EM_JS(void, gc_http_start, (int id, const char* url, const char* body, int get, int keep), {
    Module.gcHttp = Module.gcHttp || {};
    const r = Module.gcHttp[id] = {done: false, status: 0, retryAfter: -1, body: "", error: "", cut: false};
    if (typeof fetch !== "function") {
        r.done = true;
        r.error = "no fetch here";
        return;
    }
    const how = get ? {method: "GET", credentials: "omit"}
                    : {method: "POST", body: UTF8ToString(body), keepalive: true, credentials: "omit",
                       headers: {"Content-Type": "application/json"}};
    fetch(UTF8ToString(url), how)
        .then((res) => res.text().then((text) => {
            r.status = res.status;
            const after = Number(res.headers.get("Retry-After"));
            r.retryAfter = res.headers.has("Retry-After") && after >= 0 ? after : -1;
            r.cut = text.length > keep;
            r.body = text.slice(0, keep);
        }))
        .catch((e) => { r.status = 0; r.error = String(e && e.message || e); })
        .finally(() => { r.done = true; });
});
EM_JS(int, gc_http_done, (int id), { return Module.gcHttp && Module.gcHttp[id] && Module.gcHttp[id].done ? 1 : 0; });
EM_JS(int, gc_http_status, (int id), { return Module.gcHttp[id].status; });
EM_JS(double, gc_http_retry_after, (int id), { return Module.gcHttp[id].retryAfter; });
EM_JS(int, gc_http_cut, (int id), { return Module.gcHttp[id].cut ? 1 : 0; });
EM_JS(int, gc_http_text_size, (int id, int which), {
    const r = Module.gcHttp[id];
    return lengthBytesUTF8(which ? r.error : r.body) + 1;
});
EM_JS(void, gc_http_text, (int id, int which, char* out, int size), {
    const r = Module.gcHttp[id];
    stringToUTF8(which ? r.error : r.body, out, size);
});
EM_JS(void, gc_http_forget, (int id), { if (Module.gcHttp) delete Module.gcHttp[id]; });
// text/plain: a beacon to another origin may carry no other type without asking first, and
// the collector takes it as JSON all the same.
EM_JS(int, gc_http_beacon, (const char* url, const char* body), {
    if (typeof navigator === "undefined" || !navigator.sendBeacon) return 0;
    return navigator.sendBeacon(UTF8ToString(url), new Blob([UTF8ToString(body)], {type: "text/plain"})) ? 1 : 0;
});

std::string Text(int id, int which) {
    std::string s(static_cast<std::size_t>(gc_http_text_size(id, which)), '\0');
    gc_http_text(id, which, s.data(), static_cast<int>(s.size()));
    s.resize(s.size() - 1);  // the terminating zero
    return s;
}

constexpr std::size_t kKeptBody = 512;  // of a POST's answer: enough for a one-line reason

class FetchPost : public HttpPost {
public:
    ~FetchPost() override { gc_http_forget(id_); }
    void Start(const std::string& url, std::string body) override { Begin(url, body, false, kKeptBody); }
    void StartGet(const std::string& url, std::size_t keepBytes) override { Begin(url, {}, true, keepBytes); }
    bool Busy() const override { return busy_; }
    std::optional<HttpReply> TakeReply() override {
        if (!busy_ || !gc_http_done(id_)) return std::nullopt;
        busy_ = false;
        HttpReply r;
        r.status = gc_http_status(id_);
        r.retryAfter = gc_http_retry_after(id_);
        r.cut = gc_http_cut(id_) != 0;
        r.body = Text(id_, 0);
        r.error = Text(id_, 1);
        gc_http_forget(id_);
        return r;
    }
    // The browser answers between frames, never inside one.
    bool WaitForReply(double) override { return gc_http_done(id_) != 0; }
    bool SendAfterExit(const std::string& url, const std::string& body) override {
        return gc_http_beacon(url.c_str(), body.c_str()) != 0;
    }

private:
    void Begin(const std::string& url, const std::string& body, bool get, std::size_t keep) {
        if (busy_) return;
        busy_ = true;
        gc_http_start(id_, url.c_str(), body.c_str(), get ? 1 : 0, static_cast<int>(keep));
    }

    // Every client its own request: the analytics and the daily results may be under way at once.
    static inline int nextId_ = 0;
    int id_ = ++nextId_;
    bool busy_ = false;
};

}  // namespace

std::unique_ptr<HttpPost> MakeHttpPost() { return std::make_unique<FetchPost>(); }

const char* PlatformName() { return "web"; }

}  // namespace gc::net
