#pragma once

#include <QList>

// The PTZ movements started by a press on the PTZ panels and not yet released. The
// device takes PTZ commands only for channels viewed live, so a grid closing a channel's
// last live view has the movements on it stopped first (stopMovementsOn).
class PtzMovementRegistry
{
public:
    struct Movement
    {
        const void* owner = nullptr; // the button block that started it
        int deviceId = 0;
        int channel = 0;
        bool lens = false;
        int command = 0;  // direction command, or lens direction
        int element = 0;  // lens part
        int speed = 0;
    };

    static PtzMovementRegistry* instance();

    void started(const Movement& m);
    // The movement the owner started, removed from the list; false when there is none
    // (it was stopped already).
    bool take(const void* owner, Movement& out);
    void forgetOwner(const void* owner);
    // Sends the stop of every movement on the channel and forgets them.
    void stopMovementsOn(int deviceId, int channel);
    static void sendStop(const Movement& m);

private:
    QList<Movement> m_running;
};
