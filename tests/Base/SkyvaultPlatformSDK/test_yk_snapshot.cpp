// Still pictures through the exports: Yk_SDK_RealPlay with stream number 2 takes one picture of
// the channel from the camera's snapshot address (a Python http.server on loopback) and hands
// it to the stream callback; a reply that is no picture fails the call with 4 - 9599. The
// export layer runs on the test clock, so the 9-second bound of an attempt is stepped, not
// waited for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "Yk_SDK.h"
#include "bt/clock.h"
#include "bt/timer.h"
#include "onvif_sdk/csnapshot.h"
#include "qrm_res/task_pool.h"
#include "skyvault_sdk/onvif_device.h"
#include "support/onvif_device_peer.h"
#include "support/peer_process.h"
#include "support/rtsp_fixture.h"

namespace {

// Passed as the last argument of Yk_SDK_RealPlay; snapshot_reports also filters on it, so reports
// of other streams don't disturb the expected sequence.
constexpr int32_t kSnapshotStream = 2;
// With the base of 9599 this is 4 - 9599 = -9595. Being negative, it can't be mistaken for a play
// handle, which is above 0.
constexpr int32_t kFailed = 4 - YK_INNER_BASE;
// By the same sum 11 - 9599 = -9588: the address is refused, as opposed to an attempt that was
// made and failed.
constexpr int32_t kNotSupported = 11 - YK_INNER_BASE;

// A path that can't be opened gives an empty vector and no error, so the picture test checks the
// sizes before it compares contents.
std::vector<uint8_t> read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The two pictures the server hands out, made by ffmpeg (baseline) and ImageMagick
// (progressive) once per program.
struct pictures {
    std::string dir, baseline, progressive;
    pictures()
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/yk_snapshot_XXXXXX";
        dir = ::mkdtemp(pattern);
        baseline = dir + "/baseline.jpg";
        progressive = dir + "/progressive.jpg";
        skyvault_test::run_command("ffmpeg -v error -f lavfi -i testsrc=size=352x288 -frames:v 1 -y " + baseline);
        // Reads the baseline file, so it must run after the ffmpeg command. Both files then show
        // the same 352x288 image and differ in their encoding.
        skyvault_test::run_command("convert " + baseline + " -interlace Plane " + progressive);
    }
    ~pictures() { skyvault_test::run_command("rm -rf " + dir); }
};

const pictures& test_pictures()
{
    // Built on the first call and destroyed at program exit, which removes the folder. Tests that
    // never ask for a picture don't run ffmpeg or convert.
    static pictures p;
    return p;
}

// Receives one stream's pictures. Its address travels through the exports as the user value, so a
// sink has to outlive the play it was handed to.
struct picture_sink {
    std::mutex m;
    std::condition_variable cv;
    std::vector<uint8_t> bytes;
    int calls = 0;
    static void callback(int32_t, int32_t, const uint8_t* data, int32_t length, intptr_t user)
    {
        auto* self = reinterpret_cast<picture_sink*>(user);
        std::lock_guard<std::mutex> g(self->m);
        // Copies the picture under the lock, so the test can read it after the callback has
        // returned. A later picture replaces an earlier one, while calls keeps counting.
        self->bytes.assign(data, data + length);
        ++self->calls;
        self->cv.notify_all();
    }
    // Returns at once if a picture came before the call, because the predicate looks at calls and
    // not at the notification. There is no time limit: a picture that never comes hangs the test.
    std::vector<uint8_t> wait()
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return calls > 0; });
        return bytes;
    }
};

// One camera logged in through the exports, its snapshot address on the picture server.
class YkSnapshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Started before the camera, because its port becomes part of the snapshot address that
        // the camera hands out.
        server_.reset(new skyvault_test::peer_process(
            {"snapshot_server.py", "--picture", test_pictures().baseline, "--progressive", test_pictures().progressive}));
        ASSERT_TRUE(server_->ok());
        camera_.reset(new skyvault_test::onvif_device_peer(
            {"--snapshot-uri", "http://10.9.8.7:" + std::to_string(server_->port()) + "/snap/%s.jpg?size=full"}));
        ASSERT_TRUE(camera_->ok());
        // Spreads test processes that run side by side over ports 20000 to 39999; process 45678,
        // for example, gets 25678.
        ASSERT_EQ(Yk_SDK_SetAlarmPort(20000 + static_cast<int32_t>(::getpid() % 20000)), 0);
        ASSERT_EQ(Yk_SDK_Init(nullptr, 0), 0);
        int32_t out[2] = {0, 0};
        login_ = Yk_SDK_Login("127.0.0.1", camera_->port(), "admin", "secret", 1, out);
        ASSERT_GT(login_, 0);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion ended SetUp early, and then there may be no login
        // to end.
        if (login_ > 0) {
            EXPECT_EQ(Yk_SDK_Logout(login_), 0);
        }
        EXPECT_EQ(Yk_SDK_Cleanup(), 0);
    }
    // The server's replies and its request log share one output. A request line left unread would
    // be taken for the OK here, so each test reads the request of an attempt before it changes the
    // mode again.
    void mode(const std::string& m)
    {
        server_->write_line("mode " + m);
        ASSERT_EQ(server_->read_line(), "OK");
    }
    // The request line the server logged for the last attempt.
    std::string next_request() { return server_->read_line(); }

    // Declared first, so it exists before SetUp calls Yk_SDK_Init and is destroyed last, after
    // TearDown's cleanup and both peers.
    bt::manual_clock clock_{uint64_t(1) << 40};
    std::unique_ptr<skyvault_test::peer_process> server_;
    std::unique_ptr<skyvault_test::onvif_device_peer> camera_;
    int32_t login_ = 0;
};

TEST_F(YkSnapshot, RepliesThatArePicturesReachTheCallbackAndOthersFailTheCall)
{
    const std::string host_line = "HOST 127.0.0.1:" + std::to_string(server_->port());
    const std::vector<uint8_t> baseline = read_file(test_pictures().baseline);
    const std::vector<uint8_t> progressive = read_file(test_pictures().progressive);
    ASSERT_GT(baseline.size(), 100u);
    ASSERT_GT(progressive.size(), 100u);
    // ImageMagick wrote a progressive frame header (FF C2), not a baseline one.
    const uint8_t progressive_frame[] = {0xFF, 0xC2};
    // Without this check, a convert that wrote a baseline file would turn the progressive case
    // into a second baseline case unnoticed.
    ASSERT_NE(std::search(progressive.begin(), progressive.end(), progressive_frame, progressive_frame + 2),
              progressive.end());
    const struct {
        const char* mode;
        const std::vector<uint8_t>* picture;   // null: the attempt fails
    } cases[] = {
        {"ok", &baseline},
        {"progressive", &progressive},
        {"nolength", &baseline},        // delivered when the server closes the connection
        {"denied", nullptr},            // 401: no credentials are sent
        {"missing", nullptr},           // 404
        {"big", nullptr},               // Content-Length above 2 MiB
        {"big_nolength", nullptr},      // more than 2 MiB until the close
        {"text", nullptr},              // 200, but no JPEG size in the body
        {"ok", &baseline},              // the channel opens again after failures
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        mode(c.mode);
        // A new sink for each case, so that a count of 0 speaks for this attempt alone.
        picture_sink sink;
        const int32_t play = Yk_SDK_RealPlay(login_, 0, &picture_sink::callback, reinterpret_cast<intptr_t>(&sink),
                                             kSnapshotStream);
        // Read for failing cases too: it proves that the request went out, and it clears the line
        // before the next mode call.
        const std::string request = next_request();
        EXPECT_EQ(request, "GET /snap/Profile_1.jpg?size=full " + host_line);
        if (c.picture) {
            ASSERT_GT(play, 0);
            EXPECT_TRUE(sink.wait() == *c.picture);
            // Stops the play before the sink, whose address the callback still uses, goes out of
            // scope.
            EXPECT_EQ(Yk_SDK_StopRealPlay(play), 0);
        } else {
            // The failure is the return value of the call itself, so there is no handle to stop
            // and the callback must not have run.
            EXPECT_EQ(play, kFailed);
            std::lock_guard<std::mutex> g(sink.m);
            EXPECT_EQ(sink.calls, 0);
        }
    }
}

// Fires once the timer service has passed the test clock's present: everything due by then
// has run.
struct timer_probe : bt::timer_listener {
    std::mutex m;
    std::condition_variable cv;
    bool fired = false;
    void on_timer(int32_t, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        fired = true;
        // Notifying with the mutex held keeps pass() from returning, and the probe from being
        // destroyed, while this callback still uses the condition variable.
        cv.notify_all();
    }
    // Clears the flag, sets a timer that is due at once and blocks until it fires. The lock is
    // released before set_timer, since on_timer needs the same mutex.
    void pass()
    {
        {
            std::lock_guard<std::mutex> g(m);
            fired = false;
        }
        qrm_res::resource::instance()->get_timer().set_timer(this, 1, 0, 0, nullptr);
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return fired; });
    }
};

TEST_F(YkSnapshot, AServerThatNeverAnswersIsGivenUpAfterNineSeconds)
{
    mode("silent");
    std::atomic<bool> returned{false};
    std::atomic<int32_t> result{0};
    picture_sink sink;
    // The call blocks until the attempt ends, and the attempt ends only when the clock moves, so
    // the call needs a thread of its own while this one steps the clock.
    std::thread caller([&] {
        result = Yk_SDK_RealPlay(login_, 0, &picture_sink::callback, reinterpret_cast<intptr_t>(&sink), kSnapshotStream);
        returned = true;
    });
    // Waits until the request has reached the server. Stepping the clock earlier could let the
    // attempt begin after the step and count its nine seconds from there.
    EXPECT_EQ(next_request().rfind("GET /snap/", 0), 0u);
    timer_probe probe;
    clock_.advance_ms(onvif_sdk::csnapshot::kAttemptMs - 1);
    // Without the probe, a call that hasn't returned could merely mean that the timers due by now
    // haven't run yet. After it, the check at one millisecond before the bound is meaningful.
    probe.pass();
    EXPECT_FALSE(returned.load());
    clock_.advance_ms(1);
    // After the last millisecond the call has to return by itself; if the bound didn't hold, the
    // join would hang.
    caller.join();
    EXPECT_EQ(result.load(), kFailed);
    std::lock_guard<std::mutex> g(sink.m);
    EXPECT_EQ(sink.calls, 0);
}

// What the facade reports of stream 2, kept for the test.
struct snapshot_reports : skyvault_sdk::dev_listener {
    std::mutex m;
    std::condition_variable cv;
    int32_t device_status = 0;
    std::vector<std::array<int32_t, 3>> changes;   // old, new, error of stream 2
    std::vector<uint32_t> pictures;                // bytes of each picture description (0: a failure)
    void on_login_state_change(int32_t, int32_t n, int32_t, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        device_status = n;
        cv.notify_all();
    }
    void on_realplay_state_change(int32_t, int32_t stream, int32_t o, int32_t n, int32_t e, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        // Waiters are notified for other streams as well; that is harmless, because each wait
        // checks its predicate again.
        if (stream == kSnapshotStream) changes.push_back({o, n, e});
        cv.notify_all();
    }
    void on_playback_state_change(int32_t, int32_t, int32_t, int32_t, intptr_t) override {}
    void on_data(int32_t, int32_t stream, const onvif_sdk::frame_desc* frame, intptr_t, intptr_t) override
    {
        std::lock_guard<std::mutex> g(m);
        // length[0] is read only when the description holds at least one part; a failed attempt
        // arrives with a count of 0 and is recorded as 0 bytes.
        if (stream == kSnapshotStream) pictures.push_back(frame->count > 0 ? frame->length[0] : 0);
        cv.notify_all();
    }
    template <class P>
    void wait(P pred)
    {
        // The predicate runs with the mutex held, so it may read the recorded fields directly but
        // must not lock again.
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, pred);
    }
};

TEST_F(YkSnapshot, ASecondTakeDuringAnAttemptStartsNoOther)
{
    mode("silent");
    snapshot_reports seen;
    {
        // Uses the facade directly, because here starting a stream returns while the attempt is
        // still running, which allows a second take in the meantime. The block releases this
        // reference before the results are compared.
        bt::ref_ptr<skyvault_sdk::onvif_device> device(new skyvault_sdk::onvif_device);
        device->set_listener(&seen, 1);
        skyvault_sdk::Yk_LoginRecord request;
        request.host = "127.0.0.1";
        request.port = camera_->port();
        request.user = "admin";
        request.password = "secret";
        ASSERT_EQ(device->login(request), 0);
        // login() returning 0 is not yet the end of the login; the streams are started only once
        // status 2 has been reported.
        seen.wait([&] { return seen.device_status == 2; });
        EXPECT_EQ(device->start_stream(0, kSnapshotStream), 0);
        // Repeating the start, and refreshing below, both succeed while the first attempt is
        // pending, yet neither may send a request. The server's count at the end proves it.
        EXPECT_EQ(device->start_stream(0, kSnapshotStream), 0);
        EXPECT_EQ(device->refresh_stream(0, kSnapshotStream), 0);
        EXPECT_EQ(device->get_stream_status(0, kSnapshotStream), 2);
        EXPECT_EQ(next_request().rfind("GET /snap/", 0), 0u);
        // Steps the whole bound at once, so the silent attempt is given up and reported as a
        // description without a picture.
        clock_.advance_ms(onvif_sdk::csnapshot::kAttemptMs);
        seen.wait([&] { return !seen.pictures.empty(); });
        EXPECT_EQ(device->get_stream_status(0, kSnapshotStream), 0);

        // The next take is a new attempt: the server has seen two requests in all.
        mode("ok");
        EXPECT_EQ(device->start_stream(0, kSnapshotStream), 0);
        EXPECT_EQ(next_request().rfind("GET /snap/", 0), 0u);
        seen.wait([&] { return seen.pictures.size() == 2; });
        // The server answers this with two lines, the count and then OK. Three calls during the
        // first attempt and one afterwards make two requests.
        server_->write_line("count");
        EXPECT_EQ(server_->read_line(), "COUNT 2");
        EXPECT_EQ(server_->read_line(), "OK");
        device->set_listener(nullptr, 0);
    }
    std::lock_guard<std::mutex> g(seen.m);
    // The first take goes from 0 to 1 and fails to 3 with error 4; the second goes from 3 to 1 and
    // ends in 2 with its picture. A repeated start that took effect would add an entry.
    const std::vector<std::array<int32_t, 3>> want = {{0, 1, 0}, {1, 3, 4}, {3, 1, 0}, {1, 2, 0}};
    EXPECT_EQ(seen.changes, want);
    ASSERT_EQ(seen.pictures.size(), 2u);
    EXPECT_EQ(seen.pictures[0], 0u);   // the failed attempt: a description without picture
    EXPECT_EQ(seen.pictures[1], read_file(test_pictures().baseline).size());
}

TEST(YkSnapshotAddress, AnHttpsAddressIsNotFetched)
{
    // This test has no fixture, so it makes its own clock, again before Yk_SDK_Init, and a camera
    // whose snapshot address is https.
    bt::manual_clock clock{uint64_t(1) << 40};
    skyvault_test::onvif_device_peer camera({"--snapshot-uri", "https://10.9.8.7:8443/snap/%s.jpg"});
    ASSERT_TRUE(camera.ok());
    ASSERT_EQ(Yk_SDK_SetAlarmPort(20000 + static_cast<int32_t>(::getpid() % 20000)), 0);
    ASSERT_EQ(Yk_SDK_Init(nullptr, 0), 0);
    int32_t out[2] = {0, 0};
    const int32_t login = Yk_SDK_Login("127.0.0.1", camera.port(), "admin", "secret", 1, out);
    ASSERT_GT(login, 0);
    picture_sink sink;
    // The refusal comes back from the call itself, with the code for an unsupported address and
    // not the one for a failed attempt.
    EXPECT_EQ(Yk_SDK_RealPlay(login, 0, &picture_sink::callback, reinterpret_cast<intptr_t>(&sink), kSnapshotStream),
              kNotSupported);
    EXPECT_EQ(Yk_SDK_Logout(login), 0);
    EXPECT_EQ(Yk_SDK_Cleanup(), 0);
}

TEST(YkSnapshotRequest, AddressesGiveTheRequestAndTheTarget)
{
    // The rows fix these rules: without a port the target is 80 and the Host line names none, an
    // explicit port is repeated there, a missing path becomes "/", the scheme's case doesn't
    // matter, and user info appears in neither host nor request.
    const struct {
        const char* uri;
        bool ok;
        const char* host;
        int port;
        const char* request;
    } cases[] = {
        {"http://10.1.2.3/snap.jpg", true, "10.1.2.3", 80,
         "GET /snap.jpg HTTP/1.1\r\nAccept: */*\r\nHost:10.1.2.3\r\nConnection: Keep-Alive\r\n\r\n"},
        {"http://10.1.2.3:8080/cgi?channel=1&x=2", true, "10.1.2.3", 8080,
         "GET /cgi?channel=1&x=2 HTTP/1.1\r\nAccept: */*\r\nHost:10.1.2.3:8080\r\nConnection: Keep-Alive\r\n\r\n"},
        {"http://cam.local", true, "cam.local", 80,
         "GET / HTTP/1.1\r\nAccept: */*\r\nHost:cam.local\r\nConnection: Keep-Alive\r\n\r\n"},
        {"HTTP://u:p@10.1.2.3:81/a.jpg", true, "10.1.2.3", 81,
         "GET /a.jpg HTTP/1.1\r\nAccept: */*\r\nHost:10.1.2.3:81\r\nConnection: Keep-Alive\r\n\r\n"},
        {"https://10.1.2.3/snap.jpg", false, "", 0, ""},
        {"https://10.1.2.3:443/snap.jpg", false, "", 0, ""},
        {"rtsp://10.1.2.3/snap.jpg", false, "", 0, ""},
        {"", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        std::string request, host;
        uint16_t port = 0;
        ASSERT_EQ(onvif_sdk::csnapshot::request_for(c.uri, request, host, port), c.ok);
        // For a refused address only the return value counts; the empty host and port 0 in those
        // rows are not compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(request, c.request);
    }
}

// A snapshot address far longer than the old 512-byte request buffer: the path goes out whole.
TEST(YkSnapshotRequest, LongPathIsSentWhole)
{
    // 28 characters, 900 of token and 10 more make a path of 938. The channel parameter stands
    // last, so a cut anywhere shows in the comparison.
    const std::string path = "/cgi-bin/snapshot.cgi?token=" + std::string(900, 'a') + "&channel=1";
    std::string request, host;
    uint16_t port = 0;
    ASSERT_TRUE(onvif_sdk::csnapshot::request_for("http://10.1.2.3:8080" + path, request, host, port));
    EXPECT_EQ(request, "GET " + path + " HTTP/1.1\r\nAccept: */*\r\nHost:10.1.2.3:8080\r\nConnection: Keep-Alive\r\n\r\n");
}

TEST(YkSnapshotRequest, PictureSizeComesFromAnyStartOfFrame)
{
    // Start of image, one segment with the frame header, end of image.
    auto jpeg = [](uint8_t marker) {
        // The E0 segment has length 4, which counts its own two bytes, so the next marker is at
        // offset 8. The frame header follows with precision 8, height 0x0120 at offset 13 and
        // width 0x0280 at offset 15.
        std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00,
                                  0xFF, marker, 0x00, 0x0B, 0x08, 0x01, 0x20, 0x02, 0x80, 0x01, 0x01, 0x11, 0x00,
                                  0xFF, 0xD9};
        return b;
    };
    // C4, CC and DB introduce tables and not frames. C4 and CC lie among the frame markers, so
    // testing for a range from C0 upwards would wrongly take them.
    const struct {
        uint8_t marker;
        bool ok;
    } cases[] = {{0xC0, true}, {0xC1, true}, {0xC2, true}, {0xC3, true}, {0xC4, false}, {0xCC, false},
                 {0xDB, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.marker));
        const std::vector<uint8_t> b = jpeg(c.marker);
        uint32_t w = 0, h = 0;
        EXPECT_EQ(onvif_sdk::csnapshot::picture_size(b.data(), b.size(), w, h), c.ok);
        if (c.ok) {
            // Height comes before width in the header: 0x0280 is 640 and 0x0120 is 288. Different
            // values expose a swap.
            EXPECT_EQ(w, 640u);
            EXPECT_EQ(h, 288u);
        }
    }
    uint32_t w = 0, h = 0;
    const std::vector<uint8_t> b = jpeg(0xC0);
    // 17 bytes reach exactly to the end of the width, yet the size is refused because the frame
    // header is cut off after it.
    EXPECT_FALSE(onvif_sdk::csnapshot::picture_size(b.data(), 17, w, h));
    // Starting one byte later drops the FF of the start-of-image marker, so the data no longer
    // begins like a JPEG although its frame header is whole.
    EXPECT_FALSE(onvif_sdk::csnapshot::picture_size(b.data() + 1, b.size() - 1, w, h));
}

}  // namespace
