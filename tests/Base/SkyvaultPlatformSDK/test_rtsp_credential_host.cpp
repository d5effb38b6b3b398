// The camera's password and a stream address on another host: a peer on 127.0.0.2 that asks
// every request for Basic or Digest, while the device the credentials belong to is 127.0.0.1.
// Basic, which carries the password readable, is answered only from the device's own host;
// Digest, which does not, from any host.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/worker.h"
#include "onvif_sdk/media/media_session.h"
#include "qrm_res/task_pool.h"

namespace {

using onvif_sdk::media::media_session;

// Each case starts a small RTSP server on a thread of its own, opens a real media_session against
// it and judges the session by two records: the connect code the listener got and the raw requests
// the server kept. Each record has its own mutex, because the test thread reads it while it can
// still be written elsewhere. The network and then the task pool start once for the whole program
// and stop in reverse order. Within a case the order matters: wait for the connect result, detach
// the listener, release the session, and only then read the peer's requests.
struct media_env : testing::Environment {
    void SetUp() override
    {
        ASSERT_TRUE(net::init_network(net::net_params{}));
        ASSERT_TRUE(qrm_res::resource::instance()->start());
    }
    void TearDown() override
    {
        qrm_res::resource::instance()->stop();
        net::uninit_network();
    }
};
// GoogleTest takes ownership of the environment. The variable exists only so that the registration
// runs during static initialisation, before main.
const auto* g_env = testing::AddGlobalTestEnvironment(new media_env);

// An RTSP peer that answers every request with 401 and the given challenge, and keeps every
// request it received.
class challenging_peer {
public:
    challenging_peer(const char* address, std::string challenge) : challenge_(std::move(challenge))
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, address, &a.sin_addr);
        ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 4) == 0;
        // The bind left the port at 0, so the kernel chose a free one; it has to be read back for
        // the test's URI.
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        if (ok_) thread_ = std::thread([this] { serve(); });
    }
    // The flag is set before shutdown wakes the blocked accept4, and the descriptor is closed only
    // after the join, so serve() never uses a closed or reused number. Shutdown touches the
    // listening socket alone: a connection still being served ends when the client closes it, and
    // the join waits for that.
    ~challenging_peer()
    {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    bool ok() const { return ok_; }
    int port() const { return port_; }
    std::vector<std::string> requests()
    {
        std::lock_guard<std::mutex> l(m_);
        return requests_;
    }

private:
    void serve()
    {
        while (!stop_) {
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            std::string pending;
            char buf[4096];
            for (;;) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                pending.append(buf, size_t(n));
                size_t end;
                // TCP may split a request or join several, so bytes gather in pending and each
                // blank line ends one request. Bodies are not handled; one would be read as the
                // start of the next request.
                while ((end = pending.find("\r\n\r\n")) != std::string::npos) {
                    const std::string request = pending.substr(0, end + 4);
                    pending.erase(0, end + 4);
                    std::string cseq = "1";
                    const size_t at = request.find("CSeq: ");
                    // The answer must echo the request's number. With "CSeq: 12" at offset 40, the
                    // line end is at 48, and 48 - 40 - 6 = 2 characters are taken.
                    if (at != std::string::npos) cseq = request.substr(at + 6, request.find("\r\n", at) - at - 6);
                    {
                        // Recorded before the answer goes out, so a client that has reacted to the
                        // answer finds its request already on the list.
                        std::lock_guard<std::mutex> l(m_);
                        requests_.push_back(request);
                    }
                    // The same 401 goes out even when the credentials are right, so no login can
                    // succeed here.
                    const std::string answer = "RTSP/1.0 401 Unauthorized\r\nCSeq: " + cseq +
                                               "\r\nWWW-Authenticate: " + challenge_ + "\r\n\r\n";
                    ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
                }
            }
            ::close(c);
        }
    }

    std::string challenge_;
    int fd_ = -1;
    int port_ = 0;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
    std::vector<std::string> requests_;
};

struct owner : onvif_sdk::media::media_listener {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> connects;
    void on_connect(int32_t r, intptr_t) override
    {
        std::lock_guard<std::mutex> l(m);
        connects.push_back(r);
        cv.notify_all();
    }
    void on_disconnect(int32_t, intptr_t) override {}
    void on_video_frame(onvif_sdk::media::video_frame_info*, const uint8_t*, size_t, intptr_t) override {}
    void on_audio_frame(onvif_sdk::media::audio_frame_info*, const uint8_t*, size_t, intptr_t) override {}
    // Blocks without a time limit until a result is there. The predicate also covers a result that
    // came before the wait began.
    int first_connect()
    {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return !connects.empty(); });
        return connects[0];
    }
};

bool any_contains(const std::vector<std::string>& requests, const std::string& text)
{
    for (const std::string& r : requests)
        if (r.find(text) != std::string::npos) return true;
    return false;
}

TEST(RtspCredentialHost, BasicOnlyFromTheDevicesOwnHostDigestFromAny)
{
    const struct {
        const char* name;
        const char* challenge;
        const char* credential_host;
        const char* authorization;  // what the peer saw, or null for nothing
    } cases[] = {
        {"Basic from another host", "Basic realm=\"cam\"", "127.0.0.1", nullptr},
        {"Basic from the device's host", "Basic realm=\"cam\"", "127.0.0.2", "Authorization: Basic YWRtaW46c2VjcmV0\r\n"},
        {"Digest from another host", "Digest realm=\"cam\", nonce=\"n1\"", "127.0.0.1", "Authorization: Digest username=\"admin\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        challenging_peer peer("127.0.0.2", c.challenge);
        ASSERT_TRUE(peer.ok());
        owner o;
        auto* s = new media_session;
        s->set_listener(&o, 0, nullptr);
        s->set_credential_host(c.credential_host);
        const std::string uri = "rtsp://127.0.0.2:" + std::to_string(peer.port()) + "/stream";
        s->open(uri.c_str(), "admin", "secret", 5000, 0);
        // The same code is expected in every row, since the peer refuses whatever it is sent; the
        // rows differ only in what the requests contain.
        EXPECT_EQ(o.first_connect(), 8) << "not authorised";
        // The owner lives on this iteration's stack, so it is detached before it goes out of
        // scope.
        s->set_listener(nullptr, 0, nullptr);
        s->release();
        const std::vector<std::string> requests = peer.requests();
        // Without this check the row that expects no credentials would pass on an empty list.
        ASSERT_FALSE(requests.empty()) << "the peer was asked";
        if (c.authorization) {
            EXPECT_TRUE(any_contains(requests, c.authorization));
        } else {
            EXPECT_FALSE(any_contains(requests, "Authorization")) << requests.back();
            // Looks for the encoded credentials by themselves, so they would be found under
            // another header name too.
            EXPECT_FALSE(any_contains(requests, "YWRtaW46c2VjcmV0"));
        }
    }
}

}  // namespace
