/*
 * Builds the blocks of a simulated recorder in memory, writes them with a device file to a
 * temporary folder and has the simulator load them, so a test can change a block and load again
 * before it logs in. The other helpers work on the running test: one finds a sent payload in the
 * simulator's call log, one keeps Qt's events going while a test waits, and one answers modal
 * boxes from a timer. The application object is created before GoogleTest starts, because the
 * tests build widgets.
 */
#include "SimRecorder.h"

#include "ConsoleWidgets.h"
#include "QxNetSdk.h"
#include "QxSimCallLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <fstream>
#include <random>

namespace vistaconf_test {

SimRecorder::SimRecorder()
{
    // The fixed seed gives the same bytes on every run. The blocks draw from one generator in
    // turn, so a random block added in the middle changes the bytes of those after it.
    std::mt19937 random(44);
    auto randomBlock = [&](size_t size) {
        std::vector<uint8_t> block(size);
        for (auto& byte : block)
            byte = static_cast<uint8_t>(random());
        return block;
    };
    auto& device = blocks["config 1"] = randomBlock(592);
    device[557] = 4;
    device[558] = 2;
    device[562] = 8;
    device[563] = 3;
    device[564] = 2;
    device[586] = 0;
    PutText(device, 476, 48, "QXSIM-0044-REC");

    auto& net = blocks["config 2"] = randomBlock(1928);
    PutText(net, 32, 16, "192.168.1.64");
    PutText(net, 48, 16, "255.255.255.0");
    PutText(net, 64, 16, "192.168.1.1");
    net[82] = 0x09; // DHCP off, the device bit 4 clear, another bit set
    PutText(net, 84, 40, "00:11:22:33:44:55");

    auto& dns = blocks["config 28"] = randomBlock(288);
    PutText(dns, 0, 16, "8.8.8.8");
    PutText(dns, 16, 16, "8.8.4.4");

    auto& dhcp = blocks["dhcp"] = randomBlock(200);
    PutText(dhcp, 8, 16, "10.0.0.5");
    PutText(dhcp, 24, 16, "255.0.0.0");
    PutText(dhcp, 40, 16, "10.0.0.1");
    PutText(dhcp, 56, 16, "172.16.0.9");
    PutText(dhcp, 72, 16, "255.255.0.0");
    PutText(dhcp, 88, 16, "172.16.0.1");

    // Record plan: random channels, channel 0 with valid sections (day d, period p at
    // 4 + d * 168 + p * 28): every day 08:00-12:00 regular, period 1 22:00-02:00 alarm.
    auto& plan = blocks["config 5"] = randomBlock(37888);
    for (int d = 0; d < 7; ++d)
        for (int p = 0; p < 6; ++p) {
            // A day is 6 periods of 28 bytes, a period 7 integers: flags, then start and end as
            // hour, minute, second. Day 3, period 1 is at 4 + 504 + 28 = 536. Periods 2 to 5 get
            // flags 0 but keep the hours 8 and 12.
            const size_t at = 4 + d * 168 + p * 28;
            const int32_t values[7] = {p == 0 ? 4 : (p == 1 ? 2 : 0), p == 1 ? 22 : 8, 0, 0, p == 1 ? 2 : 12, 0, 0};
            for (int i = 0; i < 7; ++i)
                Put32(plan, at + 4 * i, values[i]);
        }

    auto diskList = [&](int count, uint8_t firstNumber) {
        std::vector<uint8_t> list(3076, 0);
        // The count comes first, then entries of 12 bytes: entry 1 starts at 16 and has its number
        // at 25. The 3076 bytes have room for 256 entries.
        Put32(list, 0, count);
        for (int i = 0; i < count; ++i) {
            Put32(list, 4 + 12 * i, 476000);
            Put32(list, 8 + 12 * i, 120000);
            list[12 + 12 * i] = static_cast<uint8_t>(i % 3);
            list[13 + 12 * i] = static_cast<uint8_t>(firstNumber + i);
        }
        return list;
    };
    blocks["state 4"] = diskList(2, 0);
    blocks["state 10"] = diskList(1, 5);
}

void SimRecorder::PutText(std::vector<uint8_t>& block, size_t offset, size_t field, const char* text)
{
    // Clears the whole field first, since random bytes would otherwise follow the text directly.
    // The text must be shorter than the field to keep its ending zero.
    std::memset(block.data() + offset, 0, field);
    std::memcpy(block.data() + offset, text, std::strlen(text));
}

void SimRecorder::Put32(std::vector<uint8_t>& block, size_t offset, int32_t value)
{
    std::memcpy(block.data() + offset, &value, 4);
}

void SimRecorder::Load()
{
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    std::ofstream file(folder + "/devices.txt");
    file << "[device]\naddress = " << kAddress << "\nport = " << kPort << "\nuser = " << kUser
         << "\npassword = " << kPassword << "\nchannels = 4\nversion = V5.2.0\nbuild_date = 2024-01-05\n"
         << lines;
    int n = 0;
    for (const auto& pair : blocks) {
        const std::string name = "block" + std::to_string(n++) + ".bin";
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(pair.second.data()), static_cast<std::streamsize>(pair.second.size()));
        file << "block = " << pair.first << ", " << name << "\n";
    }
    // Closing flushes the device file before the simulator reads it.
    file.close();
    char error[256] = {};
    ASSERT_EQ(QXSIM_LoadDeviceFile((folder + "/devices.txt").c_str(), error, sizeof error), 0) << error;
    QXSIM_ClearCallLog();
}

std::string CallLog()
{
    return testsupport::QxSimCallLog();
}

std::vector<uint8_t> LastPayload(const std::string& prefix)
{
    const std::string log = CallLog();
    std::vector<uint8_t> bytes;
    size_t start = 0;
    std::string found;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        const size_t space = line.find(' ');
        // The first word of a line is skipped, and a later match replaces an earlier one. The
        // prefix should end with a space: without it command=2 would also match command=28.
        if (space != std::string::npos && line.compare(space + 1, prefix.size(), prefix) == 0)
            found = line;
        start = end + 1;
    }
    const size_t at = found.find("payload=");
    if (at == std::string::npos)
        return bytes;
    const std::string hex = found.substr(at + 8);
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

bool WaitUntil(const std::function<bool()>& pred)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

struct BoxAnswerer::State {
    QTimer timer;
    std::vector<QString> texts;
};

BoxAnswerer::BoxAnswerer(int button) : state_(new State)
{
    QObject::connect(&state_->timer, &QTimer::timeout, [this, button] {
        auto* box = qobject_cast<vistaconf::ZMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // The text is stored before the click, since the click may close the box. If no button has
        // the wanted text the box is rejected, so the code that opened it is not left waiting.
        state_->texts.push_back(box->text());
        const QString wanted = button == vistaconf::ZMessageBox::Yes  ? "Yes"
                               : button == vistaconf::ZMessageBox::No ? "No"
                                                                      : "Ok";
        for (auto* push : box->findChildren<QPushButton*>())
            if (push->text() == wanted) {
                push->click();
                return;
            }
        box->reject();
    });
    state_->timer.start(30);
}

BoxAnswerer::~BoxAnswerer()
{
    delete state_;
}

std::vector<QString> BoxAnswerer::texts() const
{
    return state_->texts;
}

int RunTests(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace vistaconf_test
