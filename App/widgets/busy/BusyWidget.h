#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QMovie;

// An 80 x 80 animated busy indicator with a repeating time-out signal for waits that last
// too long.
class BusyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BusyWidget(QWidget* parent = nullptr);

    void startBusy(int timeoutMs);
    void stopBusy();

    bool isBusy() const { return m_timeout.isActive(); }
    QMovie* movie() const { return m_movie; }

signals:
    void connectTimeout();
    void backToOri();

public slots:
    void checkMovieState(int frame);

private:
    QTimer m_timeout;
    QMovie* m_movie = nullptr;
    QLabel* m_label = nullptr;
};
