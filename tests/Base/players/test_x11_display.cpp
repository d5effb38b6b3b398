// Under Xvfb, a decoded picture shows in a real X11 window: a screenshot of the screen holds
// the sample's colours where the window is and stays black elsewhere.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "plugin_host.h"
#include "test_media.h"

extern char** environ;

namespace {

// An Xvfb of our own on a display number the server picks itself (-displayfd: the first free
// one, taken under the server's own lock and written back to us), so two runs starting
// together never share one; stopped with the object.
class VirtualScreen {
public:
    bool start(std::string* why) {
        int answer[2];
        if (pipe(answer) != 0) {
            *why = "pipe";
            return false;
        }
        const std::string fd = std::to_string(answer[1]);
        const char* args[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                              "-br", "-noreset", nullptr};
        const int spawned = posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(args), environ);
        close(answer[1]);
        if (spawned != 0) {
            close(answer[0]);
            pid_ = -1;
            *why = "Xvfb cannot be started";
            return false;
        }
        // The number comes once the server listens; end of file when it gave up.
        std::string number;
        char c = 0;
        while (read(answer[0], &c, 1) == 1 && c != '\n') number += c;
        close(answer[0]);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            stop();
            *why = "Xvfb did not start";
            return false;
        }
        display_ = ":" + number;
        return true;
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    ~VirtualScreen() { stop(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A binary PPM (P6) read into width, height and RGB bytes.
bool readPpm(const std::vector<uint8_t>& file, int* w, int* h, std::vector<uint8_t>* rgb) {
    int maxValue = 0, consumed = 0;
    if (std::sscanf(reinterpret_cast<const char*>(file.data()), "P6 %d %d %d%n", w, h, &maxValue, &consumed) != 3 ||
        maxValue != 255)
        return false;
    const size_t start = static_cast<size_t>(consumed) + 1;
    const size_t size = static_cast<size_t>(*w) * *h * 3;
    if (file.size() < start + size) return false;
    rgb->assign(file.begin() + static_cast<long>(start), file.begin() + static_cast<long>(start + size));
    return true;
}

// The window is the picture's size, smaller (halved and quartered, which take their own
// filter, and an uneven odd size) or larger: the player scales to the window, and every
// pixel of it, the last line and column included, holds the sample's colours as ffmpeg
// scales them.
TEST(X11Display, ADecodedPictureShowsInARealWindowAtTheWindowsSize) {
    testmedia::TempDir dir;
    const testmedia::Sample bars = testmedia::makeSample(dir.path(), testmedia::VideoCodec::H264, 320, 240, 10, "smptebars");
    ASSERT_FALSE(bars.path.empty());
    VirtualScreen screen;
    std::string why;
    ASSERT_TRUE(screen.start(&why)) << "no X server for this test: " << why;

    struct Case {
        int width, height;
    };
    for (const Case c : {Case{320, 240}, Case{160, 120}, Case{80, 60}, Case{317, 237}, Case{480, 360}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string done = dir.file("done" + std::to_string(c.width));
        // The helper's leaks are checked at its exit (a leak ends it with a non-zero status); what
        // the SDL library keeps until exit is named in tests/lsan.supp.
        const std::string command = "DISPLAY=" + screen.display() + " '" +
                                    programDirectory() + "/players_x11_show_picture' qxplayer '" + bars.path +
                                    "' 10 '" + done + "' " + std::to_string(c.width) + "x" + std::to_string(c.height);
        FILE* helper = popen(command.c_str(), "r");
        ASSERT_NE(helper, nullptr);
        char line[64] = {};
        const bool shown = std::fgets(line, sizeof line, helper) != nullptr && std::string(line) == "shown\n";
        std::string shotOut;
        const std::string shot = dir.file("screen.ppm");
        const bool grabbed =
            shown && testmedia::run("DISPLAY=" + screen.display() + " import -window root -depth 8 'ppm:" + shot + "' 2>&1",
                                    &shotOut);
        testmedia::writeFile(done, {});
        const int status = pclose(helper);
        ASSERT_TRUE(shown) << "the helper did not show the picture";
        ASSERT_TRUE(grabbed) << shotOut;
        EXPECT_EQ(status, 0);

        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(readPpm(testmedia::readFile(shot), &w, &h, &rgb));
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 480);
        const std::vector<uint8_t> expected = testmedia::frameRgb(bars, 9, c.width, c.height);
        ASSERT_EQ(expected.size(), static_cast<size_t>(c.width) * c.height * 3);

        auto got = [&](int x, int y, int ch) { return rgb[(static_cast<size_t>(y) * 640 + x) * 3 + ch]; };
        auto want = [&](int x, int y, int ch) { return expected[(static_cast<size_t>(y) * c.width + x) * 3 + ch]; };
        double diff = 0, inside = 0, outside = 0, edgeDiff = 0, edge = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const int d = std::abs(got(x, y, ch) - want(x, y, ch));
                    diff += d;
                    inside += got(x, y, ch);
                    if (x == c.width - 1 || y == c.height - 1) {
                        edgeDiff += d;
                        edge += 1;
                    }
                }
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (x >= c.width || y >= c.height)
                    for (int ch = 0; ch < 3; ++ch) outside += got(x, y, ch);
        const double samples = static_cast<double>(c.width) * c.height * 3;
        EXPECT_GT(inside / samples, 40.0) << "the window is blank";
        EXPECT_LT(diff / samples, 12.0) << "the window does not hold the sample's colours";
        EXPECT_LT(edgeDiff / edge, 24.0) << "the window's last line or column does not hold the picture";
        EXPECT_EQ(outside, 0.0) << "the screen outside the window is not black";
    }
}

std::atomic<int> g_fileEnds{0};
void countFileEnd(int32_t, intptr_t, intptr_t) { ++g_fileEnds; }

// Each player posts the end of a file to the caller's window on an Xvfb of its own, which
// ends on return.
void fileEndsArePostedOnAScreenOfItsOwn() {
    testmedia::TempDir dir;
    const testmedia::Sample s = testmedia::makeSample(dir.path(), testmedia::VideoCodec::H264, 160, 120, 5);
    ASSERT_FALSE(s.path.empty());
    VirtualScreen screen;
    std::string why;
    ASSERT_TRUE(screen.start(&why)) << "no X server for this test: " << why;
    setenv("DISPLAY", screen.display().c_str(), 1);

    xcb_connection_t* x = xcb_connect(screen.display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(x), 0);
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t window = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, root->root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      root->root_visual, 0, nullptr);
    xcb_flush(x);
    const char atomName[] = "ORVANE_PLAYER_MESSAGE";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof atomName - 1, atomName), nullptr);
    ASSERT_NE(atom, nullptr);

    struct Case {
        const char* plugin;
        xcb_window_t target;
        uint32_t message;
    };
    const Case cases[] = {
        {"qxplayer", window, 0x401},
        {"hikplayer", window, 0x402},
        {"dhplayer", 0x3fffff0, 0x403},  // no such window: the error stays inside the library
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        std::vector<uint8_t> file;
        if (std::string(c.plugin) == "hikplayer") file = testmedia::hikHeader(testmedia::VideoCodec::H264, 160, 120, 25);
        const std::vector<uint8_t> data = testmedia::readFile(s.path);
        file.insert(file.end(), data.begin(), data.end());
        const std::string path = dir.file(std::string(c.plugin) + ".dav");
        ASSERT_TRUE(testmedia::writeFile(path, file));

        PlaySdk sdk;
        ASSERT_EQ(sdk.load(c.plugin), "");
        sdk.SetGlobalFileEndCallBack(countFileEnd);
        g_fileEnds = 0;
        int32_t port = -1, err = 0;
        ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
        ASSERT_EQ(sdk.OpenFile(port, path.c_str(), &err), 1);
        ASSERT_EQ(sdk.SetFileEndMsg(port, c.target, c.message, &err), 1);
        ASSERT_EQ(sdk.SetFileEndCallBack(port, 0, 0), 1);
        ASSERT_EQ(sdk.Play(port, 0, 0, &err), 1);

        bool received = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(g_fileEnds == 1 && (received || c.target != window)) && std::chrono::steady_clock::now() < until) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
                if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                    EXPECT_EQ(m->window, window);
                    EXPECT_EQ(m->type, atom->atom);
                    EXPECT_EQ(m->format, 32);
                    EXPECT_EQ(m->data.data32[0], c.message);
                    EXPECT_EQ(m->data.data32[1], static_cast<uint32_t>(port));
                    received = true;
                }
                std::free(e);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(g_fileEnds, 1);
        EXPECT_EQ(received, c.target == window);
        sdk.CloseFile(port, &err);
        sdk.ReleasePort(port, &err);
    }
    std::free(atom);
    xcb_disconnect(x);
    unsetenv("DISPLAY");
}

TEST(X11Display, TheEndOfAFileIsPostedToTheCallersWindow) { fileEndsArePostedOnAScreenOfItsOwn(); }

// The players keep their connection to the display server between messages: once that server
// is gone, the next message goes to the server there is now instead of being lost.
TEST(X11Display, FileEndsStillArriveAfterTheDisplayServerWasReplaced) {
    fileEndsArePostedOnAScreenOfItsOwn();
    if (::testing::Test::HasFatalFailure()) return;
    SCOPED_TRACE("on the second screen");
    fileEndsArePostedOnAScreenOfItsOwn();
}

TEST(X11Display, AWindowThatIsGoneOrNeverWasDoesNotTakeTheHostDown) {
    testmedia::TempDir dir;
    const testmedia::Sample s = testmedia::makeSample(dir.path(), testmedia::VideoCodec::H264, 320, 240, 10);
    ASSERT_FALSE(s.path.empty());
    VirtualScreen screen;
    std::string why;
    ASSERT_TRUE(screen.start(&why)) << "no X server for this test: " << why;
    for (const char* mode : {"vanish", "stale"}) {
        SCOPED_TRACE(mode);
        const std::string done = dir.file(std::string("done-") + mode);
        testmedia::writeFile(done, {});  // no waiting at the end
        std::string out;
        const bool ok = testmedia::run("DISPLAY=" + screen.display() + " '" +
                                           programDirectory() + "/players_x11_show_picture' qxplayer '" + s.path +
                                           "' 10 '" + done + "' " + mode + " 2>&1",
                                       &out);
        EXPECT_TRUE(ok) << out;
        EXPECT_NE(out.find("shown\nsurvived\n"), std::string::npos) << out;
    }
}

}  // namespace
