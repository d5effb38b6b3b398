#include "bt/timer.h"

#include "bt/clock.h"

namespace bt {

complex_timer::complex_timer() : throttle_last_(real_tick()) { lock_.use_mutex(); }

complex_timer::~complex_timer() { clear(); }

int32_t complex_timer::take_slot()
{
    if (free_head_ < 0) {
        const size_t old = slots_.size();
        const size_t grown = old < 3 ? 5 : old * 2;
        slots_.resize(grown);
        for (size_t i = grown; i-- > old;) {  // new slots join the free list in index order
            slots_[i].free = true;
            slots_[i].prev = -1;
            slots_[i].next = free_head_;
            if (free_head_ >= 0) slots_[free_head_].prev = static_cast<int32_t>(i);
            free_head_ = static_cast<int32_t>(i);
        }
    }
    const int32_t index = free_head_;
    slot& s = slots_[index];
    free_head_ = s.next;
    if (free_head_ >= 0) slots_[free_head_].prev = -1;
    s.free = false;
    s.prev = -1;
    s.next = in_use_head_;
    if (in_use_head_ >= 0) slots_[in_use_head_].prev = index;
    in_use_head_ = index;
    ++used_;
    return index;
}

void complex_timer::free_slot(int32_t index)
{
    slot& s = slots_[index];
    if (s.prev >= 0) slots_[s.prev].next = s.next; else in_use_head_ = s.next;
    if (s.next >= 0) slots_[s.next].prev = s.prev;
    s = slot{};
    s.next = free_head_;
    if (free_head_ >= 0) slots_[free_head_].prev = index;
    free_head_ = index;
    --used_;
}

void complex_timer::unschedule(int32_t index)
{
    auto range = schedule_.equal_range(slots_[index].due);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == index) {
            schedule_.erase(it);
            return;
        }
}

int32_t complex_timer::set_timer(timer_listener* listener, int32_t id, uint32_t delay_ms, intptr_t user_value, refer* keep_alive)
{
    if (!listener) return -1;
    if (keep_alive) keep_alive->add_ref();
    auto_lock guard(lock_);
    const int32_t index = take_slot();
    slot& s = slots_[index];
    s.listener = listener;
    s.user_value = user_value;
    s.keep_alive = keep_alive;
    s.id = id;
    s.period = -1;
    s.due = clock_us() + uint64_t(delay_ms) * 1000u;
    schedule_.emplace(s.due, index);
    return index;
}

void complex_timer::set_timer_ex(timer_listener* listener, int32_t id, uint32_t first_ms, uint32_t period_ms, refer* keep_alive)
{
    if (!listener) return;
    if (keep_alive) keep_alive->add_ref();
    refer* old = nullptr;
    {
        auto_lock guard(lock_);
        int32_t index;
        auto it = keys_.find({listener, id});
        if (it != keys_.end()) {
            index = it->second;
            old = slots_[index].keep_alive;
            unschedule(index);
        } else {
            index = take_slot();
            keys_.emplace(std::make_pair(listener, id), index);
        }
        slot& s = slots_[index];
        s.listener = listener;
        s.user_value = 0;
        s.keep_alive = keep_alive;
        s.id = id;
        s.period = int64_t(period_ms) * 1000;
        s.due = clock_us() + uint64_t(first_ms) * 1000u;
        schedule_.emplace(s.due, index);
    }
    if (old) old->release();
}

void complex_timer::kill_timer(timer_listener* listener, int32_t id)
{
    refer* keep = nullptr;
    {
        auto_lock guard(lock_);
        auto it = keys_.find({listener, id});
        if (it == keys_.end()) return;
        const int32_t index = it->second;
        unschedule(index);
        keys_.erase(it);
        keep = slots_[index].keep_alive;
        free_slot(index);
    }
    if (keep) keep->release();
}

void complex_timer::kill_timer_at(timer_listener* listener, int32_t id, int32_t index)
{
    if (index < 0) return;
    refer* keep = nullptr;
    {
        auto_lock guard(lock_);
        if (size_t(index) >= slots_.size()) return;
        slot& s = slots_[index];
        if (s.free || s.listener != listener || s.id != id) return;
        unschedule(index);
        keep = s.keep_alive;
        free_slot(index);
    }
    if (keep) keep->release();
}

void complex_timer::clear()
{
    std::vector<slot> table;
    {
        auto_lock guard(lock_);
        table.swap(slots_);
        keys_.clear();
        used_ = 0;
        in_use_head_ = free_head_ = -1;
    }
    for (slot& s : table)
        if (!s.free && s.keep_alive) s.keep_alive->release();
}

size_t complex_timer::armed()
{
    auto_lock guard(lock_);
    return static_cast<size_t>(used_);
}

void complex_timer::on_expire(uint64_t now, uint64_t due, int32_t index)
{
    if (index < 0 || size_t(index) >= slots_.size()) return;
    slot& s = slots_[index];
    if (s.free || s.due != due) return;  // stale: killed, re-armed or cleared
    expired_.push_back(event{s.id, s.listener, s.user_value, s.keep_alive});
    if (s.period == 0) {
        keys_.erase({s.listener, s.id});
        free_slot(index);
    } else if (s.period < 0) {
        free_slot(index);
    } else {
        if (s.keep_alive) s.keep_alive->add_ref();
        const uint64_t period = uint64_t(s.period);
        if (now >= s.due + period)
            s.due += period * ((now - s.due) / period);
        else
            s.due += period;
        schedule_.emplace(s.due, index);
    }
}

int complex_timer::run(intptr_t)
{
    if (throttle_ms_) {
        const uint32_t now_ms = real_tick();
        if (now_ms - throttle_last_ < throttle_ms_) return 1;
        throttle_last_ = now_ms;
    }
    const uint64_t now = clock_us();
    {
        auto_lock guard(lock_);
        while (!schedule_.empty() && schedule_.begin()->first <= now) {
            const auto entry = *schedule_.begin();
            schedule_.erase(schedule_.begin());
            on_expire(now, entry.first, entry.second);
        }
    }
    while (!expired_.empty()) {
        event e = expired_.front();
        expired_.pop_front();
        e.listener->on_timer(e.id, e.user_value);
        if (e.keep_alive) e.keep_alive->release();
    }
    return 1;
}

void timer_handle::stop()
{
    if (index_ >= 0)
        service_->kill_timer_at(listener_, id_, index_);
    else if (index_ != -1)
        service_->kill_timer(listener_, id_);
    index_ = -1;
}

}  // namespace bt
