#pragma once

#include <QList>
#include <QObject>
#include <QString>

class MessageDispatcher;

// What the status bars need of the client core: the pending-alarm counts (CCommon's level
// statistic), the logged-in operator's name, and the alarm message centre's program-wide
// sound and pop-up switches with their relay signals and dispatcher registry. The core
// registers its implementation with setInstance(); until then this class keeps the switches
// and the registry itself, so every bar of the process still shares one state.
namespace svc {

class AlarmCenter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~AlarmCenter() override;

    // The centre in use; never null.
    static AlarmCenter* instance();
    // Makes center the one in use (null restores the built-in one).
    static void setInstance(AlarmCenter* center);

    virtual QString currentUserName() const { return m_userName; }
    virtual bool isSoundEnabled() const { return m_sound; }
    virtual void setSoundEnabled(bool enabled) { m_sound = enabled; }
    virtual bool isPopupEnabled() const { return m_popup; }
    virtual void setPopupEnabled(bool enabled) { m_popup = enabled; }
    virtual void registerDispatcher(MessageDispatcher* dispatcher);
    virtual void unregisterDispatcher(MessageDispatcher* dispatcher);
    QList<MessageDispatcher*> dispatchers() const { return m_dispatchers; }

    void setCurrentUserName(const QString& name) { m_userName = name; }

signals:
    // level 1 notice, 2 normal, 3 important, 4 alarm; change is the signed step.
    void signalUpdateLevelStatistic(int level, int change);
    // Relays without an emitter of their own: the bars drive them.
    void synchSoundStatus();
    void synchPopupStatus();

private:
    QString m_userName;
    bool m_sound = true;
    bool m_popup = true;
    QList<MessageDispatcher*> m_dispatchers;
};

} // namespace svc
