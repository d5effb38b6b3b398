#pragma once

#include "alarm/EventDBInfo.h"

#include <QWidget>

class QLabel;

// Live video of one device channel in a native window: the current alarm's channel on the
// handling window's "Monitor" tab.
class EventRealvideoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit EventRealvideoWidget(QWidget* parent = nullptr);

    void setEventInfo(const EventDBInfo* record);
    // Live video of a channel; the video playing dialog calls it by name.
    Q_INVOKABLE void startRealVideo(int device, int channel);
    void playRealVideo();
    QLabel* noticeLabel() const { return m_notice; }
    QWidget* videoArea() const { return m_video; }

signals:
    void signalClosePlayingOk();

public slots:
    void showNoticeMessage(bool show);
    void onClickedPlay();
    void onClickedStop();
    void onClickedPause() {}
    void onSlotCloseMe();
    void onSlotReceiveMessage(void* p);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    EventDBInfo m_record;
    int m_device = 0;
    int m_channel = 0;
    QWidget* m_video = nullptr;
    QLabel* m_notice = nullptr;
};
