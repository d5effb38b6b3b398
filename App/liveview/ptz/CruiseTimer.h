#pragma once

#include <QTimer>

// The step timer of one cruising channel: reports its channel key on every timeout.
class CruiseTimer : public QTimer
{
    Q_OBJECT

public:
    explicit CruiseTimer(QObject* parent = nullptr);
    void setChannelKey(int key) { m_key = key; }
    int channelKey() const { return m_key; }

signals:
    void timeout(int key);

private slots:
    void timeoutSlot() { emit timeout(m_key); }

private:
    int m_key = 0;
};
