#pragma once
// Non-blocking TCP and UDP endpoints ("links") driven by the socket workers. Callers never
// block on a socket: they queue data, and their listener is told on the link's worker when a
// connection is made or lost, data arrived, or the send queue ran empty.
//
// Notice kinds: 0 connect result (value 0 connected, -1 refused/failed/timed out); 1 a
// connection is ready for accept; 2 closed by the peer or broken; 3 send queue ran empty (while
// set_notify_send is on); 4 received blocks are waiting (answered by take_recv).
#include <atomic>
#include <cstdint>
#include <deque>
#include <netinet/in.h>

#include "bt/delay_release.h"
#include "bt/locks.h"
#include "bt/refer.h"
#include "bt/timer.h"
#include "net/comm_data.h"

namespace net {

struct notice {
    int32_t kind;
    int32_t value;
};

class comm_link;

class comm_listener {
public:
    virtual ~comm_listener() = default;
    virtual void on_notify(comm_link* link, notice n, intptr_t user_value) = 0;
};

class comm_listener_ex : public comm_listener {
public:
    // Blocks are released when this returns; copy what is kept.
    virtual void on_data(comm_link* link, comm_data** blocks, int count, intptr_t user_value) = 0;
};

using listener_target = bt::callback_target<comm_listener>;

// A link's send and receive queue of data units (many writers, one reader): one locked deque,
// in order and without bound. It takes the place of a ring with a spin-locked reader and an overflow
// list; with the one socket worker the reader is nearly always the only party at the lock.
class ring_queue {
public:
    void push(comm_data** units, int count)
    {
        bt::mutex_guard g(m_);
        for (int i = 0; i < count; ++i) q_.push_back(units[i]);
    }
    int pop(comm_data** out, int count)
    {
        bt::mutex_guard g(m_);
        int n = 0;
        while (n < count && !q_.empty()) { out[n++] = q_.front(); q_.pop_front(); }
        return n;
    }
    size_t size()
    {
        bt::mutex_guard g(m_);
        return q_.size();
    }

private:
    bt::mutex m_;
    std::deque<comm_data*> q_;
};

// What the link's users see. Its one implementation, my_comm_link, is made by
// create_comm_link; a link's last outer release closes it.
class comm_link : public bt::tow_refer {
public:
    static constexpr int kUserCells = 10;
    static constexpr int kMaxQueuedBlocks = 30;
    static constexpr int kBatchUnits = 10;
    static constexpr uint32_t kConnectTimeoutMs = 10000;

    void last_release() override { close(); }
    virtual void close() = 0;
    virtual void set_listener(comm_listener* listener, intptr_t user_value, bt::refer* keep_alive) = 0;
    virtual void set_user_data(int index, void* p) = 0;
    virtual void* get_user_data(int index) = 0;

    virtual bool open_udp(const char* address, uint16_t port, bool reuse, bool broadcast) = 0;
    virtual bool connect(const char* address, uint16_t port) = 0;
    virtual bool listen(const char* address, uint16_t port, int backlog, bool reuse) = 0;
    virtual bool accept(comm_link* listener) = 0;
    virtual void shutdown() = 0;

    virtual int get_state() const = 0;
    virtual int get_type() const = 0;
    virtual const char* get_remote_addr() const = 0;
    virtual uint16_t get_remote_port() const = 0;
    virtual uint16_t get_local_port() const = 0;

    virtual int send_packets(comm_data** units, int count) = 0;
    virtual int send(const void* bytes, uint32_t length, uint32_t address = 0, uint16_t port = 0) = 0;
    virtual int get_send_queue_len() const = 0;
    virtual int clear_send_queue() = 0;
    virtual void set_notify_send(bool on) = 0;
    virtual bool notify_send() const = 0;
    // Moves up to *count received blocks out, oldest first; the caller releases them.
    virtual void take_recv(comm_data** out, int* count) = 0;
    virtual void set_pause_recv(bool on) = 0;
    virtual int set_option(int level, int option, const void* value, socklen_t length) = 0;
    virtual void set_no_delay(bool on) = 0;
    virtual void set_send_buf(int bytes) = 0;
    virtual void set_recv_buf(int bytes) = 0;
    // The link's counters and batch on the console, for a stuck link.
    virtual void print_info() = 0;

    virtual int socket_handle() const = 0;
    virtual size_t queued_blocks() = 0;
};

// The link itself, served by one socket worker for its socket and its timers.
class my_comm_link final : public comm_link, public bt::timer_listener {
public:
    explicit my_comm_link(int worker);
    ~my_comm_link() override;

    void close() override;
    void set_listener(comm_listener* listener, intptr_t user_value, bt::refer* keep_alive) override;
    void set_user_data(int index, void* p) override;
    void* get_user_data(int index) override;

    bool open_udp(const char* address, uint16_t port, bool reuse, bool broadcast) override;
    bool connect(const char* address, uint16_t port) override;
    bool listen(const char* address, uint16_t port, int backlog, bool reuse) override;
    bool accept(comm_link* listener) override;
    void shutdown() override;

    int get_state() const override { return state_.load(); }
    int get_type() const override { return type_.load(); }
    const char* get_remote_addr() const override { return remote_text_; }
    uint16_t get_remote_port() const override { return ntohs(peer_.sin_port); }
    uint16_t get_local_port() const override;

    int send_packets(comm_data** units, int count) override;
    int send(const void* bytes, uint32_t length, uint32_t address, uint16_t port) override;
    int get_send_queue_len() const override { return send_queue_len_.load(); }
    int clear_send_queue() override;
    void set_notify_send(bool on) override { notify_send_.store(on); }
    bool notify_send() const override { return notify_send_.load(); }
    void take_recv(comm_data** out, int* count) override;
    void set_pause_recv(bool on) override { pause_recv_.store(on); }
    int set_option(int level, int option, const void* value, socklen_t length) override;
    void set_no_delay(bool on) override;
    void set_send_buf(int bytes) override;
    void set_recv_buf(int bytes) override;
    void print_info() override;

    int worker() const { return worker_; }
    int socket_handle() const override { return sock_.load(); }
    size_t queued_blocks() override { return recv_deque_.size(); }

    // Worker side.
    void on_io(int what);
    void on_timer(int32_t id, intptr_t user_value) override;
    bool wants_read();
    bool wants_write();
    void prepare_cycle();  // repeats a pending data report, sends queued data
    void flush_now();

private:
    friend class select_thread;
    void report(int kind, int value);
    void notify_recv();
    void close_socket();
    void close_on_error();
    bool take_send_batch();
    bool send_batch();  // true while the batch stays in flight
    void send_pending();
    void release_batch();
    void read_ready();
    bool new_socket(int type);
    void apply_buffers(int fd);

    std::atomic<int> closing_{0};
    bt::mutex link_lock_;
    std::atomic<int> sock_{-1};
    std::atomic<int> sock_index_{0};
    std::atomic<int> state_{0};
    std::atomic<int> type_{0};
    sockaddr_in peer_{};
    char remote_text_[64] = {0};
    bt::mutex listener_m_;
    listener_target listener_;
    void* user_data_[kUserCells] = {};
    int worker_;

    // The batch in flight.
    bool sending_ = false;
    struct batch {
        int sock = -1;
        int sock_index = 0;
        comm_data* units[kBatchUnits] = {};
        int count = 0;
        uint64_t data_length = 0;
        uint32_t data_offset = 0;
        int error = 0;
        int transf = 0;   // bytes the last send call took
    } send_ol_;
    std::atomic<int> send_queue_len_{0};
    ring_queue send_queue_;
    std::atomic<bool> notify_send_{false};
    comm_data_block* free_block_ = nullptr;
    std::atomic<bool> pause_recv_{false};
    ring_queue recv_deque_;
    std::atomic<uint32_t> notify_recv_times_{0};
    std::atomic<uint32_t> recv_times_{0};
    std::atomic<bool> notified_accept_{false};
    int send_buf_size_ = 102400;
    int recv_buf_size_ = 102400;
};

}  // namespace net
