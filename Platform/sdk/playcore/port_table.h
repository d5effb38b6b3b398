/*
 * Keeps a vector of shared players indexed by port and, beside it, an error code per port that
 * answers while the port has no player. One mutex guards both vectors, but shutdown(), setSound()
 * and lastError() are called on a player only after it is let go. As players are handed out as
 * shared pointers, a caller may still hold one after release() has emptied its slot.
 */
#pragma once
// The ports of one player library: a fixed range of numbers, each free or holding a player.
#include <memory>
#include <mutex>
#include <vector>

#include "play_errors.h"
#include "player.h"

namespace playcore {

class PortTable {
public:
    explicit PortTable(int count) : players_(static_cast<size_t>(count)), errors_(static_cast<size_t>(count), kErrNone) {}

    // The lowest free port, or -1 when all are taken.
    int take() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < players_.size(); ++i) {
            if (!players_[i]) {
                players_[i] = std::make_shared<Player>(static_cast<int>(i));
                errors_[i] = kErrNone;
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    bool release(int port) {
        // Declared outside the locked block so that the player outlives the lock. Once swapped
        // out, the slot is free, and take() can fill it again before shutdown() has returned.
        std::shared_ptr<Player> player;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A number out of range has no slot in errors_, so nothing is remembered for it.
            if (!inRange(port)) return false;
            if (!players_[static_cast<size_t>(port)]) {
                errors_[static_cast<size_t>(port)] = kErrBadPort;
                return false;
            }
            player.swap(players_[static_cast<size_t>(port)]);
            errors_[static_cast<size_t>(port)] = kErrNone;
        }
        player->shutdown();
        return true;
    }

    // The player of a taken port; remembers kErrBadPort as the port's last error otherwise.
    std::shared_ptr<Player> get(int port) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!inRange(port)) return nullptr;
        auto& p = players_[static_cast<size_t>(port)];
        if (!p) errors_[static_cast<size_t>(port)] = kErrBadPort;
        return p;
    }

    PlayError lastError(int port) {
        std::shared_ptr<Player> player;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!inRange(port)) return kErrBadPort;
            player = players_[static_cast<size_t>(port)];
            // A free port answers with its stored code: kErrBadPort after a get() or release()
            // that found no player, kErrNone after a release() that worked.
            if (!player) return errors_[static_cast<size_t>(port)];
        }
        return player->lastError();
    }

    std::vector<std::shared_ptr<Player>> all() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::shared_ptr<Player>> out;
        for (auto& p : players_)
            if (p) out.push_back(p);
        return out;
    }

    // Exclusive sound: one port at a time.
    bool playSoundExclusive(int port) {
        // get() and all() each take the mutex, which is not recursive, so it must not be held
        // here.
        std::shared_ptr<Player> target = get(port);
        if (!target) return false;
        for (auto& p : all()) p->setSound(true, p == target);
        return true;
    }
    void stopSoundExclusive() {
        for (auto& p : all()) p->setSound(true, false);
    }

private:
    bool inRange(int port) const { return port >= 0 && static_cast<size_t>(port) < players_.size(); }

    std::mutex mutex_;
    std::vector<std::shared_ptr<Player>> players_;
    std::vector<PlayError> errors_;
};

}  // namespace playcore
