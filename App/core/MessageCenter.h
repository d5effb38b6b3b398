#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>

class DEVICENOTICE;
class MessageDispatcher;

// Once a second on the GUI thread, takes the alarm starts the facade has accepted and
// handles each: every registered dispatcher gets it, then the alarm is spoken and mailed
// through the operation queue as the channel's subscription asks. It also holds the
// bottom bars' sound and pop-up switches and relays their changes between bars.
class MessageCenter : public QObject
{
    Q_OBJECT

public:
    static MessageCenter* getInstance();
    static void destroyInstance();
    // Whether the centre exists (a dispatcher that outlives it has nothing to unregister from).
    static bool hasInstance();

    // Starts the one-second dispatch unless it runs.
    void start();

    // A dispatcher registered twice gets every alarm twice; unregistering removes every
    // entry of it. Both may be called from inside a dispatch.
    void registerDispatcher(MessageDispatcher* dispatcher);
    void unregisterDispatcher(MessageDispatcher* dispatcher);
    // How many entries the dispatch list holds (a dispatcher registered twice counts twice).
    int dispatcherCount();
    // Alarms of this device are skipped (its alarm data are being deleted).
    void setIgnoredDevice(int deviceId);

    void setSoundEnabled(bool enabled);
    bool isSoundEnabled() const;
    void setPopupEnabled(bool enabled);
    bool isPopupEnabled() const;
    bool isRunning() const { return dispatchTimer.isActive(); }

    // Handles one alarm: the dispatchers, then speech and mail as subscribed.
    void dispatchAlarmMessage(DEVICENOTICE* notice);

    // The spoken announcement and the mail texts of an alarm.
    static QString speechText(int channel, const QString& deviceId, const QString& typeName);
    static QString mailSubject(const QString& typeName);
    static QString mailBody(const QString& channelLabel, const QString& deviceName, const QString& typeName);

signals:
    void synchSoundStatus();
    void synchPopupStatus();

private slots:
    void onSlotDispatchAlarmMessage();

private:
    MessageCenter();
    ~MessageCenter() override;

    void queueMail(DEVICENOTICE* notice, int deviceId, const QString& typeName);

    QMutex dispatcherLock;
    QList<MessageDispatcher*> dispatchers;
    bool soundEnabled = false;
    QTimer dispatchTimer;
    bool popupEnabled = true;
    std::atomic<int32_t> ignoredDevice{0};
};
