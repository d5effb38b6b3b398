#pragma once

#include "MessageDispatcher.h"

#include <QPixmap>
#include <QWidget>

class QPushButton;

// The bar at the foot of the pages: pending alarms per level, the program-wide alarm sound
// switch and the event centre's pause-refresh button. Every bar shows the same counts and
// sound state, taken from the client core.
class BottomWidget : public QWidget, public MessageDispatcher
{
    Q_OBJECT
public:
    explicit BottomWidget(QWidget* parent = nullptr);
    ~BottomWidget() override;

    void setPauseRefreshStyle(bool paused);
    void setPauseRefreshVisible(bool visible);
    void dispatchMessage(DEVICENOTICE* notice) override;

signals:
    void onClickedTotal();
    void onClickedAlarm();
    void onClickedImportant();
    void onClickedNormal();
    void onClickedNotice();
    void onClickedShutSound();
    void onClickedShutPopup();
    void onClickedPauseRefresh();

private slots:
    void translateLanguage();
    void onSlotClickedButton();
    void onSlotPopcheckState(int state);
    void onSlotSynchSoundStatus();
    void onSlotLevelStatisticUpdate(int level, int changed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* makeButton(const char* name, int width);
    void showCount(QPushButton* button, const QString& label, int count);
    void showElided(QPushButton* button, const QString& text);

    QPushButton* m_totalButton = nullptr;
    QPushButton* m_alarmButton = nullptr;
    QPushButton* m_importantButton = nullptr;
    QPushButton* m_normalButton = nullptr;
    QPushButton* m_noticeButton = nullptr;
    QPushButton* m_userButton = nullptr;
    QPushButton* m_soundButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPixmap m_content;
    QString m_totalLabel, m_alarmLabel, m_importantLabel, m_normalLabel, m_noticeLabel, m_userLabel;
    int m_total = 0;
    int m_alarmCount = 0;
    int m_importantCount = 0;
    int m_normalCount = 0;
    int m_noticeCount = 0;
};
