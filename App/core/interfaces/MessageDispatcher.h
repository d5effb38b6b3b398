#pragma once

class DEVICENOTICE;

// A page or manager that wants every accepted alarm: it registers with the message
// centre, which hands it each alarm start once a second on the GUI thread. The notice is
// valid during the call; a receiver that keeps it takes its own reference.
class MessageDispatcher
{
public:
    virtual void dispatchMessage(DEVICENOTICE* notice) = 0;

protected:
    // Never deleted through this interface: the implementer owns its lifetime.
    ~MessageDispatcher() = default;
};
