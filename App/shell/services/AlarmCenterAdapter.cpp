#include "AlarmCenterAdapter.h"

#include "CCommon.h"
#include "MessageCenter.h"

namespace {

// Runs the relay unless one is already under way.
template <typename Emit>
void relayOnce(bool& relaying, Emit emitSignal)
{
    if (relaying)
        return;
    relaying = true;
    emitSignal();
    relaying = false;
}

} // namespace

AlarmCenterAdapter::AlarmCenterAdapter(QObject* parent) : svc::AlarmCenter(parent)
{
    MessageCenter* center = MessageCenter::getInstance();
    connect(CCommon::GetInstance(), &CCommon::signalUpdateLevelStatistic, this,
            &svc::AlarmCenter::signalUpdateLevelStatistic);
    connect(this, &svc::AlarmCenter::synchSoundStatus, center,
            [this, center] { relayOnce(m_relaying, [center] { emit center->synchSoundStatus(); }); });
    connect(center, &MessageCenter::synchSoundStatus, this,
            [this] { relayOnce(m_relaying, [this] { emit synchSoundStatus(); }); });
    connect(this, &svc::AlarmCenter::synchPopupStatus, center,
            [this, center] { relayOnce(m_relaying, [center] { emit center->synchPopupStatus(); }); });
    connect(center, &MessageCenter::synchPopupStatus, this,
            [this] { relayOnce(m_relaying, [this] { emit synchPopupStatus(); }); });
}

QString AlarmCenterAdapter::currentUserName() const
{
    return CCommon::GetInstance()->GetCurrentUserName();
}

bool AlarmCenterAdapter::isSoundEnabled() const
{
    return MessageCenter::getInstance()->isSoundEnabled();
}

void AlarmCenterAdapter::setSoundEnabled(bool enabled)
{
    MessageCenter::getInstance()->setSoundEnabled(enabled);
}

bool AlarmCenterAdapter::isPopupEnabled() const
{
    return MessageCenter::getInstance()->isPopupEnabled();
}

void AlarmCenterAdapter::setPopupEnabled(bool enabled)
{
    MessageCenter::getInstance()->setPopupEnabled(enabled);
}

void AlarmCenterAdapter::registerDispatcher(MessageDispatcher* dispatcher)
{
    svc::AlarmCenter::registerDispatcher(dispatcher);
    MessageCenter::getInstance()->registerDispatcher(dispatcher);
}

void AlarmCenterAdapter::unregisterDispatcher(MessageDispatcher* dispatcher)
{
    svc::AlarmCenter::unregisterDispatcher(dispatcher);
    // A bar that goes after the centre has nothing to leave (and must not bring it back).
    if (MessageCenter::hasInstance())
        MessageCenter::getInstance()->unregisterDispatcher(dispatcher);
}
