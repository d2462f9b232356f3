// The desktop's HTTP backend (libcurl on its worker thread) against a real server in the test:
// replies, overload answers, a refused connection, a connection dropped without an answer, and
// quitting while a request hangs.
#include "platform/net/HttpPost.h"

#include "platform/net/CurlLib.h"
#include "support/Processes.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <tuple>

namespace gc::net {
namespace {

constexpr double kDeadline = 60;  // only ends a broken run

// A listening socket on a free loopback port; each connection gets `serve`.
class RawServer {
public:
    explicit RawServer(std::function<void(int)> serve)
        : serve_(std::move(serve)), fd_(test::ListenOnLoopback(port_, 4)) {
        thread_ = std::thread([this] {
            int c;
            while ((c = accept(fd_, nullptr, nullptr)) >= 0) serve_(c);
        });
    }
    ~RawServer() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1/events"; }

private:
    std::function<void(int)> serve_;
    int port_ = 0;
    const int fd_;
    std::thread thread_;
};

// Reads a request's head and returns once it is in.
void ReadHead(int c) {
    std::string got;
    char buf[4096];
    ssize_t n;
    while (got.find("\r\n\r\n") == std::string::npos && (n = read(c, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
}

HttpReply Post(HttpPost& http, const std::string& url, const std::string& body) {
    http.Start(url, body);
    EXPECT_TRUE(http.Busy());
    EXPECT_TRUE(http.WaitForReply(kDeadline));
    auto r = http.TakeReply();
    EXPECT_TRUE(r.has_value());
    EXPECT_FALSE(http.Busy());
    return r.value_or(HttpReply{});
}

TEST(HttpPostDesktop, RepliesFromARealServerOneRequestAfterTheOther) {
    httplib::Server server;
    std::string seenBody, seenType;
    int calls = 0;
    server.Post("/v1/events", [&](const httplib::Request& req, httplib::Response& res) {
        ++calls;
        seenBody = req.body;
        seenType = req.get_header_value("Content-Type");
        if (calls == 1) res.set_content(R"({"stored":2,"duplicates":0})", "application/json");
        else if (calls == 2) {
            res.status = 503;
            res.set_header("Retry-After", "7");
        } else {
            res.status = 400;
            res.set_content(std::string(2000, 'e'), "application/json");
        }
    });
    std::string getMethod;
    server.Get("/board", [&](const httplib::Request& req, httplib::Response& res) {
        getMethod = req.method;
        res.set_content(std::string(3000, 'b'), "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/v1/events";
    const std::string board = "http://127.0.0.1:" + std::to_string(port) + "/board";

    auto http = MakeHttpPost();
    EXPECT_FALSE(http->TakeReply().has_value());
    HttpReply r = Post(*http, url, R"({"events":[1]})");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"stored":2,"duplicates":0})");
    EXPECT_EQ(r.retryAfter, -1);
    EXPECT_EQ(seenBody, R"({"events":[1]})");
    EXPECT_EQ(seenType, "application/json");
    r = Post(*http, url, "{}");
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.retryAfter, 7);
    r = Post(*http, url, "{}");
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.body.size(), 512u);  // only the start is kept
    EXPECT_TRUE(r.cut);
    // A GET on the same client, after the POSTs: its answer kept whole, or cut where asked.
    for (const auto& [keep, size, cut] : {std::tuple{size_t{4096}, size_t{3000}, false}, {size_t{1000}, size_t{1000}, true}}) {
        http->StartGet(board, keep);
        ASSERT_TRUE(http->WaitForReply(kDeadline));
        r = http->TakeReply().value_or(HttpReply{});
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body.size(), size);
        EXPECT_EQ(r.cut, cut);
    }
    EXPECT_EQ(getMethod, "GET");
    EXPECT_EQ(calls, 3);  // the GETs were no POSTs
    http.reset();  // closes the kept connection, which the server would otherwise wait out
    server.stop();
    t.join();
    EXPECT_EQ(std::string(PlatformName()), "desktop");
}

TEST(HttpPostDesktop, NoAnswerIsStatusZeroWithAReason) {
    // Refused: a port held and never listened on.
    int refusedPort = 0;
    const int held = test::HoldLoopbackPort(refusedPort);
    ASSERT_GE(held, 0);
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(refusedPort) + "/v1/events";
    // Dropped: the server reads the request and closes without a word (a collector killed
    // mid-batch).
    RawServer dropping([](int c) {
        ReadHead(c);
        close(c);
    });
    auto http = MakeHttpPost();
    for (const std::string& url : {refusedUrl, dropping.Url()}) {
        HttpReply r = Post(*http, url, "{}");
        EXPECT_EQ(r.status, 0) << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
    close(held);
}

TEST(HttpPostDesktop, QuittingDoesNotWaitForARequestThatHangs) {
    std::atomic<int> hung{-1};
    RawServer silent([&](int c) {
        ReadHead(c);
        hung = c;  // never answers; closed at the end
    });
    {
        auto http = MakeHttpPost();
        http->Start(silent.Url(), "{}");
        EXPECT_FALSE(http->WaitForReply(0));
        EXPECT_FALSE(http->TakeReply().has_value());
        EXPECT_TRUE(http->Busy());
    }  // gone with the request under way: the transfer is abandoned, not waited for (30 s)
    if (hung >= 0) close(hung);
}

// libcurl is opened at the first request; without it there is one line saying which.
TEST(HttpPostDesktop, AMissingLibcurlIsOneLineNamingIt) {
    const CurlLib missing = LoadCurlLib("libcurl.so.0-not-installed");
    EXPECT_EQ(missing.curl_easy_perform, nullptr);
    EXPECT_NE(missing.error.find("libcurl.so.0-not-installed"), std::string::npos) << missing.error;
    EXPECT_EQ(missing.error.find('\n'), std::string::npos) << missing.error;
    std::string error;
    EXPECT_NE(LoadCurl(&error), nullptr) << error;
}

}  // namespace
}  // namespace gc::net
