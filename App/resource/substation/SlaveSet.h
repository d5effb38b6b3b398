#pragma once

#include "frames/ShadowPop.h"

#include <QPixmap>
#include <QPoint>

class QLabel;
class QStackedWidget;
class SlaveChannel;
class SlaveInfo;
class SlaveSetUser;
class ZPressButton;

// "Sub-station Config": the three-step wizard (device config, related channels, users)
// over the sub-station manager's editing state. Nothing is stored before "Done".
class SlaveSet : public ShadowPop
{
    Q_OBJECT

public:
    explicit SlaveSet(QWidget* parent = nullptr);

    int step() const { return m_step; }
    SlaveInfo* infoPage() const { return m_info; }
    SlaveChannel* channelPage() const { return m_channels; }
    SlaveSetUser* userPage() const { return m_users; }
    ZPressButton* nextButton() const { return m_next; }
    ZPressButton* previousButton() const { return m_previous; }
    ZPressButton* cancelButton() const { return m_cancel; }
    QLabel* caption(int step) const;

signals:
    void signalDone();

public slots:
    void nextStep();
    void previousStep();
    void cancel();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showStep();

    int m_step = 0;
    QPixmap m_stepPictures[3];
    QLabel* m_captions[3] = {};
    QStackedWidget* m_pages = nullptr;
    SlaveInfo* m_info = nullptr;
    SlaveChannel* m_channels = nullptr;
    SlaveSetUser* m_users = nullptr;
    ZPressButton* m_cancel = nullptr;
    ZPressButton* m_previous = nullptr;
    ZPressButton* m_next = nullptr;
};
