#pragma once
// The socket workers: each runs a poll loop over the sockets of its links, its own timer
// service (500 ms granularity) and its deferred-release lists. Started by init_network and
// stopped by uninit_network.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "bt/delay_release.h"
#include "bt/thread.h"
#include "bt/timer.h"
#include "net/comm_link.h"

namespace net {

struct net_params {
    int32_t block_budget = 1000;  // the receive-block pool keeps at most block_budget x 10 blocks
    int32_t worker_count = 1;     // 0 becomes 1, above 16 becomes 16
    int32_t flags = 0;            // bit 0: fast polling (1 ms wait, no pause)
};

bool init_network(const net_params& params);
void uninit_network();
bool network_started();
int worker_count();
// A new link with one outer reference, or null when the layer is not started.
comm_link* create_comm_link();

class delay_close_socket final : public bt::delay_del_object<int> {
public:
    delay_close_socket() : bt::delay_del_object<int>(1000) { lock().use_mutex(); }
    ~delay_close_socket() override { flush(); }

protected:
    void release_item(int fd) override;
};

class select_thread {
public:
    select_thread();
    ~select_thread();
    void add(int fd, my_comm_link* link);     // takes an inner reference on the link
    void remove(int fd, my_comm_link* link);
    // One poll pass; 1 when idle, 0 when something was handled.
    int select_once();
    void wake();
    bt::mutex& dispatch_lock() { return dispatch_; }
    void set_wait(uint32_t wait_ms, uint32_t pause_ms) { wait_ms_ = wait_ms; pause_ms_ = pause_ms; }
    void drop_all();
    size_t mapped();

private:
    struct select_command { int op; int fd; my_comm_link* link; };
    void apply_commands();

    bt::mutex dispatch_;
    bt::mutex commands_m_;
    std::vector<select_command> commands_;
    std::map<int, my_comm_link*> links_;
    std::atomic<uint32_t> wait_ms_{5};
    std::atomic<uint32_t> pause_ms_{5};
    int wake_fd_ = -1;
};

class my_thread : public bt::thread_body {
public:
    struct slot {
        bt::thread thread;
        select_thread selector;
        bt::complex_timer timer;
        bt::delay_dec_refer delay_refs{2000};
        std::atomic<bool> running{false};
    };

    explicit my_thread(const net_params& params);
    ~my_thread() override;
    bool start();
    void stop();
    void run(intptr_t index) override;
    int run_cycle(slot& s, int index);

    int count() const { return static_cast<int>(slots_.size()); }
    slot& at(int index) { return *slots_[static_cast<size_t>(index)]; }
    delay_close_socket& closer() { return closer_; }

private:
    std::vector<std::unique_ptr<slot>> slots_;
    delay_close_socket closer_;
    net_params params_;
};

my_thread* workers();

}  // namespace net
