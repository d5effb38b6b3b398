/*
 * Keeps the process-wide state of the simulated cloud and changes it on text commands. The cloud
 * JSON is read on first use and kept until a reset, while the control settings are copied out,
 * edited and written back whole. Command lines come from a FIFO reader thread or from a direct
 * call to LvKitControl, which updates the settings or passes a notice on to things, intercoms or
 * the init callback. One non-recursive mutex guards the shared fields and the accessors lock it
 * themselves, so code that holds it must not call another accessor.
 */
#include "KitCloud.h"

#include "KitWorker.h"
#include "LvKit.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lvkit {

KitCloud& KitCloud::Instance()
{
    static KitCloud cloud;
    return cloud;
}

QJsonObject KitCloud::Cloud()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loaded) {
        // Set before the file is tried, so a missing or malformed file is reported once and then
        // answers as an empty object until Reset clears the flag.
        m_loaded = true;
        const char* path = std::getenv("ORVANE_LVKIT_CLOUD");
        if (!path || !*path) {
            KitLog("no cloud file (ORVANE_LVKIT_CLOUD is not set)");
        } else {
            QFile file(QString::fromLocal8Bit(path));
            QJsonParseError error{};
            QJsonDocument doc;
            if (file.open(QIODevice::ReadOnly))
                doc = QJsonDocument::fromJson(file.readAll(), &error);
            // A file that did not open leaves doc null and ends up here too; isOpen() then tells
            // the two causes apart for the message.
            if (!doc.isObject())
                KitLog(std::string("refused cloud file ") + path + ": " +
                       (file.isOpen() ? error.errorString().toStdString() : "cannot be read"));
            else
                m_cloud = doc.object();
        }
    }
    return m_cloud;
}

ControlState KitCloud::Control()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_control;
}

// Replaces every setting at once, so a caller that wants to change one starts from the copy that
// Control() returns.
void KitCloud::SetControl(const ControlState& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_control = state;
}

// The cloud file and its environment variable are read again on the next Cloud(). The smart flag,
// the init callback and the driver flag survive; the reader thread keeps running, so clearing its
// flag would let StartDriver launch a second one.
void KitCloud::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loaded = false;
    m_cloud = QJsonObject();
    m_control = ControlState();
    m_logged = -1;
    m_outputs.clear();
}

int KitCloud::LoggedAccount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A lost session hides the index without erasing it; the next SetLoggedAccount clears the
    // flag.
    return m_control.sessionLost ? -1 : m_logged;
}

void KitCloud::SetLoggedAccount(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logged = index;
    m_control.sessionLost = false;
}

// An index out of range gives an empty object, so the -1 of LoggedAccount or AccountForCode can be
// passed straight in.
QJsonObject KitCloud::Account(int index)
{
    const QJsonArray accounts = Cloud().value(QStringLiteral("accounts")).toArray();
    return index >= 0 && index < accounts.size() ? accounts.at(index).toObject() : QJsonObject();
}

// The first account in file order wins when two list the same code. An empty code matches nothing,
// not even a list entry that is no string and so converts to an empty one.
int KitCloud::AccountForCode(const std::string& authCode)
{
    const QJsonArray accounts = Cloud().value(QStringLiteral("accounts")).toArray();
    for (int i = 0; i < accounts.size(); ++i)
        for (const QJsonValue& code : accounts.at(i).toObject().value(QStringLiteral("auth_codes")).toArray())
            if (!authCode.empty() && code.toString().toStdString() == authCode)
                return i;
    return -1;
}

bool KitCloud::SmartStarted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_smart;
}

void KitCloud::SetSmartStarted(bool ok)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_smart = ok;
}

IIotOaInitCallback* KitCloud::InitCallback()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_initCallback;
}

void KitCloud::SetInitCallback(IIotOaInitCallback* callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_initCallback = callback;
}

void KitCloud::SetAlarmOutput(const std::string& iotId, int channel, bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Creates the iotId and channel on first use, so AlarmOutputs lists just the channels that
    // were switched since the last reset, whether on or off.
    m_outputs[iotId][channel] = on;
}

std::map<int, bool> KitCloud::AlarmOutputs(const std::string& iotId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_outputs.find(iotId);
    return it == m_outputs.end() ? std::map<int, bool>() : it->second;
}

void CallLog(const std::string& text)
{
    const char* path = std::getenv("ORVANE_LVKIT_CALLLOG");
    if (!path || !*path)
        return;
    // Separate from the KitCloud mutex, so logging neither waits for the cloud state nor can
    // deadlock with it. The file is opened and closed for each line, which puts the line in the
    // file before the call returns.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same instant as the seconds, so the two parts agree: 1700000000123 ms since
    // the epoch gives 123.
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s%s\n", stamp, text.c_str());
        std::fclose(file);
    }
}

void KitLog(const std::string& text)
{
    std::fprintf(stderr, "[lvkit] %s\n", text.c_str());
}

namespace {

// Returns false in every case, so a caller can log and fail in one expression, as in
// NotifyThing(...) || Refuse(...).
bool Refuse(const std::string& line, const std::string& why)
{
    KitLog("refused control line \"" + line + "\": " + why);
    return false;
}

// The rest of the line after the first n words.
std::string RestAfterWords(const std::string& line, int words)
{
    size_t pos = 0;
    for (int i = 0; i < words; ++i) {
        pos = line.find_first_not_of(' ', pos);
        pos = pos == std::string::npos ? pos : line.find(' ', pos);
        if (pos == std::string::npos)
            return {};
    }
    // For the line: event cam1 {"a": 1} and two words, pos stands at 10, the space after cam1, and
    // the result starts at 11 with the spaces inside the JSON kept. Too few words give an empty
    // string, which the caller treats as missing JSON.
    const size_t start = line.find_first_not_of(' ', pos);
    return start == std::string::npos ? std::string() : line.substr(start);
}

// The whole text must be a number: "12" passes, while "12x" stops at the x and fails, as do an
// empty text and a value beyond plus or minus 2147483647. On failure *out keeps its old value.
bool ReadInt(const std::string& text, int* out)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || errno || value < -2147483647L || value > 2147483647L)
        return false;
    *out = static_cast<int>(value);
    return true;
}

} // namespace

} // namespace lvkit

using namespace lvkit;

bool LvKitControl(const char* rawLine)
{
    std::string line = rawLine ? rawLine : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    std::istringstream words(line);
    std::string verb, a, b;
    words >> verb >> a >> b;
    KitCloud& cloud = KitCloud::Instance();
    // A working copy: a refused command returns before SetControl and so leaves the stored
    // settings as they were.
    ControlState state = cloud.Control();
    int number = 0;
    if (verb == "status") {
        if (a.empty() || !ReadInt(b, &number))
            return Refuse(line, "status IOTID VALUE");
        // "status cam1 1" becomes {"params":{"status":{"value":1}}}.
        const std::string params = "{\"params\":{\"status\":{\"value\":" + std::to_string(number) + "}}}";
        // NotifyThing also answers true in silent mode, so the command then counts as accepted
        // although no observer hears of it.
        return NotifyThing(a, Notice::Status, params) || Refuse(line, "no thing observes " + a);
    }
    if (verb == "property" || verb == "event") {
        const std::string json = RestAfterWords(line, 2);
        if (a.empty() || json.empty())
            return Refuse(line, verb + " IOTID JSON");
        return NotifyThing(a, verb == "event" ? Notice::Event : Notice::Property, json) ||
               Refuse(line, "no thing observes " + a);
    }
    if (verb == "sessionlost") {
        state.sessionLost = true;
    } else if (verb == "credentialinvalid") {
        IIotOaInitCallback* callback = cloud.InitCallback();
        if (!callback)
            return Refuse(line, "the account service was not initialised");
        // The lambda holds the callback pointer read above, so a later SetInitCallback does not
        // redirect a notice that is already queued.
        Worker().Post(callback, state.latencyMs, [callback] {
            callback->onCredentialInvalid(1002, "credential invalid", "the credential is no longer valid");
        });
        return true;
    } else if (verb == "intercom") {
        if (a != "ok" && a != "refuse" && a != "error")
            return Refuse(line, "intercom ok|refuse|error");
        state.intercomMode = a;
        // Stored before the intercoms are told. All three words decide how later starts are
        // answered, and "error" also breaks off the intercoms that exist now.
        cloud.SetControl(state);
        if (a == "error")
            NotifyIntercomError();
        return true;
    } else if (verb == "apierror") {
        if (a.empty() || b.empty())
            return Refuse(line, "apierror PATH CODE|off");
        // "off" removes the path's entry. A code of 0 is stored like any other, because 0 has a
        // meaning of its own in ControlState.
        if (b == "off")
            state.apiErrors.erase(a);
        else if (ReadInt(b, &number))
            state.apiErrors[a] = number;
        else
            return Refuse(line, "apierror PATH CODE|off");
    } else if (verb == "latency") {
        if (!ReadInt(a, &number) || number < 0)
            return Refuse(line, "latency MS");
        state.latencyMs = number;
    } else if (verb == "silent") {
        if (a != "on" && a != "off")
            return Refuse(line, "silent on|off");
        state.silent = a == "on";
    } else {
        return Refuse(line, "unknown command");
    }
    cloud.SetControl(state);
    return true;
}

void LvKitReset()
{
    KitCloud::Instance().Reset();
}

namespace lvkit {

void KitCloud::StartDriver()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_driver)
            return;
        // Set under the lock before anything can fail, so two callers at once cannot both start a
        // reader. A call that finds no FIFO path or fails is not repeated later.
        m_driver = true;
    }
    const char* fifo = std::getenv("ORVANE_LVKIT_CONTROL");
    if (!fifo || !*fifo)
        return;
    const std::string path = fifo;
    // A path that already exists is accepted, so a FIFO left by an earlier run is used again.
    if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) {
        KitLog("refused control FIFO " + path + ": " + std::strerror(errno));
        return;
    }
    // Opened for reading and writing, so the reader never sees an end of file between two
    // writers; the thread lives as long as the process.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        KitLog("refused control FIFO " + path + ": " + std::strerror(errno));
        return;
    }
    std::thread([fd] {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // An interrupted read is tried again; any other error ends the thread, and with it the
            // control by FIFO.
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                return;
            }
            pending.append(buffer, static_cast<size_t>(n));
            size_t end;
            // A read may end inside a line or hold several. "laten" followed by "cy 50\nsilent
            // on\n" runs two commands, and an unfinished tail waits in pending for the next read.
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (!line.empty())
                    LvKitControl(line.c_str());
            }
        }
    }).detach();
}

} // namespace lvkit
