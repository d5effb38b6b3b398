#pragma once

// A receiver of dispatched alarm messages. The alarm message centre of the client core
// calls every registered receiver once per dispatched alarm, on the GUI thread.
class DEVICENOTICE;

class MessageDispatcher
{
public:
    virtual ~MessageDispatcher() = default;
    virtual void dispatchMessage(DEVICENOTICE* notice) = 0;
};
