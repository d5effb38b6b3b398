#include "net/back_thread.h"

namespace net {

bt::mutex& link_lock()
{
    static bt::mutex* m = new bt::mutex;
    return *m;
}

comm_back_thread::comm_back_thread() : pipeline_(kProducerCapacity, this) {}

comm_back_thread::~comm_back_thread()
{
    released_.flush();
    pipeline_.drop_all([](async_notify& it) { it.link->release(); });
}


void comm_back_thread::attach_link(comm_link* link, bool report_if_idle, comm_listener_ex* listener, intptr_t user_value,
                                   bt::refer* keep_alive)
{
    {
        bt::mutex_guard g(link_lock());
        if (auto* old = static_cast<link_parasitic*>(link->get_user_data(kUserCell))) {
            link->set_listener(nullptr, 0, nullptr);
            link->set_user_data(kUserCell, nullptr);
            old->owner()->released_.add(old);
        }
        auto* p = new link_parasitic(this, listener, user_value, keep_alive);
        link->set_user_data(kUserCell, p);
        link->set_listener(this, 0, nullptr);
        if (link->get_state() == 2)
            post(link, notice{4, 0});
        else if (link->get_state() == 0 && report_if_idle)
            post(link, notice{2, 0});
    }
    if (keep_alive) keep_alive->release();
}

void comm_back_thread::detach_link(comm_link* link)
{
    bt::mutex_guard g(link_lock());
    auto* old = static_cast<link_parasitic*>(link->get_user_data(kUserCell));
    if (!old) return;
    link->set_listener(nullptr, 0, nullptr);
    link->set_user_data(kUserCell, nullptr);
    old->owner()->released_.add(old);
}

void comm_back_thread::on_notify(comm_link* link, notice n, intptr_t)
{
    if (n.kind == 3) link->set_notify_send(false);  // no second notice while one is queued
    post(link, n);
}

void comm_back_thread::post(comm_link* link, notice n)
{
    link->add_ref();
    pipeline_.push(async_notify{n.kind, n.value, link});
}

int comm_back_thread::run_once(intptr_t argument)
{
    released_.run(0);
    pipeline_.set_argument(argument);
    return pipeline_.run_once();
}

void comm_back_thread::dealwith(async_notify& it, intptr_t)
{
    comm_link* link = it.link;
    link_parasitic* p = nullptr;
    {
        bt::mutex_guard g(link_lock());
        p = static_cast<link_parasitic*>(link->get_user_data(kUserCell));
        if (p) p->add_ref();
    }
    if (!p) {
        link->release();
        return;
    }
    if (p->owner() != this) {
        // Attached elsewhere since: the item follows the link with its reference.
        p->owner()->pipeline_.push(it);
        p->release();
        return;
    }
    comm_listener_ex* l = p->listener();
    if (l) {
        if (it.kind == 4) {
            for (;;) {
                comm_data* blocks[kDataBlocks];
                int count = kDataBlocks;
                link->take_recv(blocks, &count);
                if (count > 0) {
                    l->on_data(link, blocks, count, p->user_value());
                    for (int i = 0; i < count; ++i) blocks[i]->release();
                }
                if (count < kDataBlocks) break;
            }
        } else {
            if (it.kind == 3) link->set_notify_send(true);
            l->on_notify(link, notice{it.kind, it.value}, p->user_value());
        }
    }
    p->release();
    link->release();
}

}  // namespace net
