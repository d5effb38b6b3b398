#pragma once

#include "services/AlarmCenter.h"

// The status bars' view of the program's alarm side: the level counts from the facade
// (CCommon::signalUpdateLevelStatistic), the sound and pop-up switches and the dispatcher
// registry of the message centre, and the logged-in operator's name. A switch pressed in
// one bar reaches every bar, whether it listens here or on the message centre.
class AlarmCenterAdapter final : public svc::AlarmCenter
{
    Q_OBJECT
public:
    explicit AlarmCenterAdapter(QObject* parent = nullptr);

    QString currentUserName() const override;
    bool isSoundEnabled() const override;
    void setSoundEnabled(bool enabled) override;
    bool isPopupEnabled() const override;
    void setPopupEnabled(bool enabled) override;
    void registerDispatcher(MessageDispatcher* dispatcher) override;
    void unregisterDispatcher(MessageDispatcher* dispatcher) override;

private:
    // Set while a relay between this object and the message centre runs, so that the
    // two-way relay does not go round.
    bool m_relaying = false;
};
