// Shows a sample stream in a real X11 window through a player plug-in, for the display test:
//   x11_show_picture PLUGIN SAMPLE FRAMES DONE_FILE [vanish|stale|WIDTHxHEIGHT]
// Creates a window at the top-left corner (320x240 unless a size is given), plays SAMPLE (raw Annex B) into it, prints
// "shown" once FRAMES pictures were played, and closes when DONE_FILE appears.
// "vanish": the window is destroyed after the pictures were shown and the sample is played
// again into the window that is gone; "stale": the player is given a window id the display
// does not know. Both print "survived" when the player went on decoding.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "plugin_host.h"

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s PLUGIN SAMPLE FRAMES DONE_FILE [vanish|stale]\n", argv[0]);
        return 2;
    }
    std::string mode = argc == 6 ? argv[5] : "";
    unsigned width = 320, height = 240;
    if (std::sscanf(mode.c_str(), "%ux%u", &width, &height) == 2) mode.clear();
    if (width == 0 || height == 0 || width > 4096 || height > 4096) return 2;
    const int frames = std::atoi(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 3;
    }
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // exactly where asked, whatever window manager runs
    attributes.background_pixel = BlackPixel(display, screen);
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent e;;) {
        XNextEvent(display, &e);
        if (e.type == MapNotify) break;
    }

    PlaySdk sdk;
    const std::string error = sdk.load(argv[1]);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 4;
    }
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const unsigned char endOfStream[] = {0, 0, 0, 1, 0x0B};
    data.insert(data.end(), endOfStream, endOfStream + sizeof endOfStream);

    int32_t port = -1, err = 0;
    if (!sdk.GetFreePort(&port, &err) || !sdk.OpenStream(port, 0, 0, &err) ||
        !sdk.Play(port, mode == "stale" ? PlaySDK_HWND{0x3fffff0} : static_cast<PlaySDK_HWND>(window), 0, &err) ||
        !sdk.InputData(port, data.data(), static_cast<int32_t>(data.size()), 0, &err)) {
        std::fprintf(stderr, "player refused: %d\n", err);
        return 5;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sdk.GetPlayedFrames(port, 0) < frames && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (sdk.GetPlayedFrames(port, 0) < frames) {
        std::fprintf(stderr, "only %d pictures played\n", sdk.GetPlayedFrames(port, 0));
        return 6;
    }
    XSync(display, False);
    std::printf("shown\n");
    std::fflush(stdout);
    if (mode == "vanish") {
        XDestroyWindow(display, window);
        XSync(display, False);
        // The same pictures again, into the window that is gone.
        if (!sdk.InputData(port, data.data(), static_cast<int32_t>(data.size()), 0, &err)) return 7;
        while (sdk.GetPlayedFrames(port, 0) < 2 * frames && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (sdk.GetPlayedFrames(port, 0) < 2 * frames) return 8;
    }
    if (!mode.empty()) {
        std::printf("survived\n");
        std::fflush(stdout);
    }
    while (access(argv[4], F_OK) != 0 && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    sdk.Stop(port, &err);
    sdk.CloseStream(port, &err);
    sdk.ReleasePort(port, &err);
    if (mode != "vanish") XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
