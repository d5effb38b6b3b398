// The control FIFO the simulated SDKs share: lines written in pieces reach the SDK whole and in
// order, a part line that grows past the limit is dropped, the thread runs what falls due and
// looks again when woken, and a FIFO that can not be made is reported.
#include "SimControlFifo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Folder {
    std::string path;
    Folder()
    {
        char t[] = "/tmp/orvane-fifo-XXXXXX";
        path = ::mkdtemp(t) ? t : "";
    }
    ~Folder() { std::system(("rm -rf " + path).c_str()); }
};

// What the thread handed over, waited for by the test.
struct Seen {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::string> lines;
    int dueRuns = 0;

    void Line(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(mutex);
        lines.push_back(line);
        cv.notify_all();
    }
    bool WaitForLines(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return lines.size() >= count; });
    }
};

void WriteAll(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

// A FIFO in a folder of its own whose lines go to `seen`.
struct LineFifo {
    Folder folder;
    std::string path = folder.path + "/control";
    Seen seen;
    simsupport::ControlFifo fifo;

    bool Start(simsupport::ControlFifo::Options options)
    {
        simsupport::ControlFifo::Hooks hooks;
        hooks.line = [this](const std::string& line) { seen.Line(line); };
        return fifo.Start(path, hooks, options);
    }
};

TEST(SimControlFifo, LinesArriveWholeAndInOrder)
{
    LineFifo f;
    ASSERT_TRUE(f.Start(simsupport::ControlFifo::Options{4, 0}));
    WriteAll(f.path, "alarm 10.0.0.1 motion 1 st");
    WriteAll(f.path, "art\n\noffline 10.0.0.1\nonline");
    WriteAll(f.path, " 10.0.0.1\n");
    ASSERT_TRUE(f.seen.WaitForLines(4));
    f.fifo.Stop();
    EXPECT_EQ(f.seen.lines,
              (std::vector<std::string>{"alarm 10.0.0.1 motion 1 start", "", "offline 10.0.0.1", "online 10.0.0.1"}));
}

TEST(SimControlFifo, APartLinePastTheLimitIsDropped)
{
    LineFifo f;
    ASSERT_TRUE(f.Start(simsupport::ControlFifo::Options{8, 16}));
    // Read eight bytes at a time: past sixteen without a line end the part line goes.
    WriteAll(f.path, std::string(24, 'x'));
    WriteAll(f.path, "tail\nnext\n");
    ASSERT_TRUE(f.seen.WaitForLines(2));
    f.fifo.Stop();
    EXPECT_EQ(f.seen.lines, (std::vector<std::string>{"tail", "next"}));
}

TEST(SimControlFifo, RunsWhatFallsDueAndLooksAgainWhenWoken)
{
    Seen seen;
    std::mutex timerMutex;
    bool armed = false;
    simsupport::ControlFifo fifo;
    simsupport::ControlFifo::Hooks hooks;
    hooks.due = [&] {
        std::lock_guard<std::mutex> guard(timerMutex);
        if (!armed)
            return -1; // nothing to wait for: only a wake-up moves the thread
        armed = false;
        seen.Line("due");
        return -1;
    };
    // No FIFO: only the timers.
    ASSERT_TRUE(fifo.Start("", hooks, simsupport::ControlFifo::Options{4096, 0}));
    for (size_t round = 1; round <= 3; ++round) {
        {
            std::lock_guard<std::mutex> guard(timerMutex);
            armed = true;
        }
        fifo.Wake();
        ASSERT_TRUE(seen.WaitForLines(round));
    }
    EXPECT_TRUE(fifo.Running());
    fifo.Stop();
    EXPECT_FALSE(fifo.Running());
    EXPECT_EQ(seen.lines.size(), 3u);
}

TEST(SimControlFifo, AFifoThatCanNotBeMadeIsReported)
{
    std::vector<std::pair<bool, std::string>> refused;
    simsupport::ControlFifo fifo;
    simsupport::ControlFifo::Hooks hooks;
    hooks.refused = [&](bool opened, const std::string& what) { refused.emplace_back(opened, what); };
    const std::string path = "/nonexistent-folder/control";
    ASSERT_TRUE(fifo.Start(path, hooks, simsupport::ControlFifo::Options{4096, 0}));
    fifo.Stop();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_FALSE(refused[0].first);
    EXPECT_EQ(refused[0].second, path + ": No such file or directory");
    EXPECT_TRUE(refused[1].first);
    EXPECT_EQ(refused[1].second, path + ": No such file or directory");
}

} // namespace
