// Notify throughput: full dispatch (accept, sender check, task-pool worker, bounded read,
// HTTP 202, unpacking, vendor parser) from loopback senders, beside gSOAP's bare
// deserialisation of the same body from memory and beside the bare transport (a plain accept
// loop that reads the same push and answers 202, no parsing); and a burst of 64 senders pushing
// at once, reporting how many pushes were refused. The receiving side's CPU per push is the
// process's CPU less the sending thread's.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "onvif_sdk/csoap/listen_notify.h"
#include "onvif_sdk/csoap/read_notification.h"
#include "onvif_sdk/event_parse.h"
#include "qrm_res/task_pool.h"
#include "soapH.h"

namespace {

using namespace onvif_sdk;

const std::string body =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\" xmlns:tt=\"http://www.onvif.org/ver10/schema\" "
    "xmlns:tns1=\"http://www.onvif.org/ver10/topics\"><s:Body><wsnt:Notify><wsnt:NotificationMessage>"
    "<wsnt:Topic Dialect=\"x\">tns1:VideoSource/MotionAlarm</wsnt:Topic><wsnt:Message>"
    "<tt:Message UtcTime=\"2026-01-02T03:04:05Z\" PropertyOperation=\"Changed\"><tt:Source>"
    "<tt:SimpleItem Name=\"Source\" Value=\"VS_1\"/></tt:Source><tt:Data><tt:SimpleItem Name=\"State\" "
    "Value=\"true\"/></tt:Data></tt:Message></wsnt:Message></wsnt:NotificationMessage></wsnt:Notify>"
    "</s:Body></s:Envelope>";

std::string request(int port)
{
    return "POST /onvif_notify_server HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
           + "\r\nContent-Type: application/soap+xml\r\nContent-Length: " + std::to_string(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

struct parsing_listener : csoap::notify_listener, event_parse_listener {
    std::atomic<uint64_t> alarms{0};
    void on_notify(const std::vector<event_message>& messages) override
    {
        for (const event_message& m : messages)
            get_event_parse(1).parse(m, *this);
    }
    void on_alarm(uint8_t, const std::string&, bool, bool) override { ++alarms; }
    void on_input(const std::string&, bool) override {}
};

// One push from a given loopback source; true when the listener answered 202.
bool push(const char* source, int port, const std::string& text)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    bool ok = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0
        && send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
        char reply[256];
        const ssize_t n = recv(fd, reply, sizeof reply - 1, 0);
        ok = n > 12 && std::string(reply, static_cast<size_t>(n)).find(" 202 ") != std::string::npos;
    }
    close(fd);
    return ok;
}

struct listener_setup {
    listener_setup()
    {
        qrm_res::resource::instance()->start();
        csoap::listen_options o;
        o.port = 0;
        listener.start(o);
        for (int i = 2; i < 2 + 64; ++i) {
            in_addr a {};
            inet_pton(AF_INET, ("127.0.0." + std::to_string(i)).c_str(), &a);
            listener.add_listener(a.s_addr, target);
        }
    }
    ~listener_setup()
    {
        listener.stop();
        listener.clear_registry();
        qrm_res::resource::instance()->stop();
    }
    csoap::listen_notify listener;
    std::shared_ptr<parsing_listener> target = std::make_shared<parsing_listener>();
};

int64_t cpu_ns(clockid_t id)
{
    timespec ts {};
    clock_gettime(id, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Process CPU less this thread's, per iteration, in microseconds.
struct receiver_cpu {
    int64_t process0 = cpu_ns(CLOCK_PROCESS_CPUTIME_ID), thread0 = cpu_ns(CLOCK_THREAD_CPUTIME_ID);
    double per_iteration_us(int64_t iterations) const
    {
        const int64_t others = (cpu_ns(CLOCK_PROCESS_CPUTIME_ID) - process0) - (cpu_ns(CLOCK_THREAD_CPUTIME_ID) - thread0);
        return iterations > 0 ? double(others) / 1000.0 / double(iterations) : 0.0;
    }
};

// The transport alone: one thread accepts, reads the request up to the end of its body and
// answers 202, as the listener does, with no parsing and no hand-off.
struct bare_server {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    std::atomic<bool> stop{false};
    std::atomic<size_t> request_size{0};  // set before the first push
    std::thread thread;
    bare_server()
    {
        sockaddr_in a {};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 100);
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
        thread = std::thread([this] {
            static const char reply[] = "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            std::vector<char> buffer(64 * 1024);
            while (!stop.load()) {
                const int peer = accept(fd, nullptr, nullptr);
                if (peer < 0)
                    continue;
                size_t got = 0;
                while (got < request_size.load() && got < buffer.size()) {
                    const ssize_t r = recv(peer, buffer.data() + got, buffer.size() - got, 0);
                    if (r <= 0)
                        break;
                    got += size_t(r);
                }
                send(peer, reply, sizeof reply - 1, MSG_NOSIGNAL);
                close(peer);
            }
        });
    }
    ~bare_server()
    {
        stop = true;
        shutdown(fd, SHUT_RDWR);
        thread.join();
        close(fd);
    }
};

listener_setup& setup()
{
    static listener_setup s;
    return s;
}

void BM_NotifyDispatch(benchmark::State& state)
{
    listener_setup& s = setup();
    const std::string text = request(s.listener.bound_port());
    uint64_t answered = 0;
    receiver_cpu cpu;
    for (auto _ : state)
        answered += push("127.0.0.2", s.listener.bound_port(), text) ? 1 : 0;
    state.SetItemsProcessed(static_cast<int64_t>(answered));
    state.counters["refused"] = static_cast<double>(state.iterations() - answered);
    state.counters["receiver_cpu_us"] = cpu.per_iteration_us(state.iterations());
}
BENCHMARK(BM_NotifyDispatch)->UseRealTime();

void BM_BareTransport(benchmark::State& state)
{
    bare_server server;
    const std::string text = request(server.port);
    server.request_size = text.size();
    uint64_t answered = 0;
    receiver_cpu cpu;
    for (auto _ : state)
        answered += push("127.0.0.2", server.port, text) ? 1 : 0;
    state.SetItemsProcessed(static_cast<int64_t>(answered));
    state.counters["receiver_cpu_us"] = cpu.per_iteration_us(state.iterations());
}
BENCHMARK(BM_BareTransport)->UseRealTime();

void BM_BareDeserialisation(benchmark::State& state)
{
    uint64_t messages = 0;
    for (auto _ : state) {
        std::istringstream input(body);
        struct soap* context = soap_new();
        context->is = &input;
        std::vector<event_message> out;
        csoap::read_notify_request(context, nullptr, out);
        messages += out.size();
        soap_destroy(context);
        soap_end(context);
        soap_free(context);
    }
    state.SetItemsProcessed(static_cast<int64_t>(messages));
}
BENCHMARK(BM_BareDeserialisation);

// 64 devices push at the same moment; the counter says how many were not answered 202.
void BM_Burst64(benchmark::State& state)
{
    listener_setup& s = setup();
    const std::string text = request(s.listener.bound_port());
    uint64_t refused = 0;
    for (auto _ : state) {
        std::atomic<int> ok{0};
        std::vector<std::thread> senders;
        for (int i = 0; i < 64; ++i)
            senders.emplace_back([&, i] {
                if (push(("127.0.0." + std::to_string(2 + i)).c_str(), s.listener.bound_port(), text))
                    ++ok;
            });
        for (auto& t : senders)
            t.join();
        refused += static_cast<uint64_t>(64 - ok.load());
    }
    state.counters["refused_per_burst"] = static_cast<double>(refused) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Burst64)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
