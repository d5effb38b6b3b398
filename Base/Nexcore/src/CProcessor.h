// Base of Nexcore's processors: a record receiver owned by the Nexcore object that also hears
// the transport library's device events. A processor that does not start its thread keeps the
// stop flag set here and handles every post on the posting thread.
#pragma once

#include "CMsgReceiver.h"
#include "IDatarelay.h"

class Nexcore;

class CProcessor : public CMsgReceiver {
public:
    explicit CProcessor(Nexcore& owner) : CMsgReceiver(true), m_owner(owner) {}

    // A device event of the transport library, on the library's thread.
    virtual void OnDeviceEvent(const DatarelayDeviceEvent& /*event*/) {}

protected:
    Nexcore& m_owner;
};
