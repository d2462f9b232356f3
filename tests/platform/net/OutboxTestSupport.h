#pragma once
// A stand-in for the network: it keeps every request, answers with the replies a test queues,
// and never answers while none is queued (a request under way).
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/HttpPost.h"

namespace gc::outboxtest {

class FakePost : public net::HttpPost {
public:
    struct Request {
        std::string url;
        nlohmann::json body;
    };
    std::vector<Request> requests, beacons;
    std::deque<net::HttpReply> replies;

    void Start(const std::string& url, std::string body) override {
        requests.push_back({url, nlohmann::json::parse(body)});
        busy_ = true;
    }
    void StartGet(const std::string& url, std::size_t) override {
        requests.push_back({url, nullptr});
        busy_ = true;
    }
    bool Busy() const override { return busy_; }
    std::optional<net::HttpReply> TakeReply() override {
        if (!busy_ || replies.empty()) return std::nullopt;
        busy_ = false;
        net::HttpReply r = replies.front();
        replies.pop_front();
        return r;
    }
    bool WaitForReply(double) override { return busy_ && !replies.empty(); }
    bool SendAfterExit(const std::string& url, const std::string& body) override {
        beacons.push_back({url, nlohmann::json::parse(body)});
        return true;
    }
    void Answer(int status, double retryAfter = -1, std::string body = "") {
        replies.push_back({status, retryAfter, std::move(body), status ? "" : "Connection refused"});
    }

private:
    bool busy_ = false;
};

// The seqs of a request's events.
inline std::vector<long long> Seqs(const nlohmann::json& body) {
    std::vector<long long> out;
    for (const auto& e : body.at("events")) out.push_back(e.at("seq").get<long long>());
    return out;
}

}  // namespace gc::outboxtest
