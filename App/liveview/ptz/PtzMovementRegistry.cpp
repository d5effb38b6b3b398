#include "PtzMovementRegistry.h"

#include "CCommon.h"

PtzMovementRegistry* PtzMovementRegistry::instance()
{
    static PtzMovementRegistry registry;
    return &registry;
}

void PtzMovementRegistry::started(const Movement& m)
{
    forgetOwner(m.owner);
    m_running.append(m);
}

bool PtzMovementRegistry::take(const void* owner, Movement& out)
{
    for (int i = 0; i < m_running.size(); ++i) {
        if (m_running[i].owner == owner) {
            out = m_running.takeAt(i);
            return true;
        }
    }
    return false;
}

void PtzMovementRegistry::forgetOwner(const void* owner)
{
    for (int i = m_running.size() - 1; i >= 0; --i) {
        if (m_running[i].owner == owner)
            m_running.removeAt(i);
    }
}

void PtzMovementRegistry::stopMovementsOn(int deviceId, int channel)
{
    for (int i = m_running.size() - 1; i >= 0; --i) {
        if (m_running[i].deviceId == deviceId && m_running[i].channel == channel)
            sendStop(m_running.takeAt(i));
    }
}

void PtzMovementRegistry::sendStop(const Movement& m)
{
    CCommon* common = CCommon::GetInstance();
    if (m.lens)
        common->PtzLensControl(m.deviceId, m.channel, m.command, m.element, m.speed, 1);
    else
        common->PtzDirectionControl(m.deviceId, m.command, m.channel, m.speed, 1);
}
