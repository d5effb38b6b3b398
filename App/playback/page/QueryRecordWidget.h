#pragma once

#include "frames/DropShadowWidget.h"

class BottomWidget;
class PlaybackWidget;
class PushButton;
class QLabel;
class QVBoxLayout;

// The "Playback" page of the main window: holds the playback controller and forwards
// the main window's requests to it; detached, it draws its own title bar and shows the
// event bar under the controller.
class QueryRecordWidget : public DropShadowWidget
{
    Q_OBJECT

public:
    explicit QueryRecordWidget(QWidget* parent = nullptr);

    PlaybackWidget* playback() const { return m_playbackWidget; }
    void resumeDownloadTasks();
    bool hasSearchedRecord() const;
    void stopAllWndVideoPlaying();
    void captureSelectedWnd();
    void monitorFullScreenSet();
    void resetPlaybackPage(int stopAll);
    void showDownloadDlg();
    bool isMaxState() const { return m_bMaxState; }
    void showMaxState();
    void showNormalState();
    bool isBottomShown() const;
    PushButton* closeButton() const { return m_closeButton; }
    PushButton* maxButton() const { return m_maxButton; }
    PushButton* returnButton() const { return m_returnButton; }

signals:
    void closeWindow();
    void returnToWidget();

public slots:
    void closeClicked();
    void minAndMaxClicked();
    void returnToParentSlot();
    void onSlotChangedSkin(bool isDefault);
    void resetRealControlBar();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void adjustLayout();

    QVBoxLayout* m_mainLayout = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QWidget* m_contentWidget = nullptr;
    PlaybackWidget* m_playbackWidget = nullptr;
    BottomWidget* m_bottomWidget = nullptr;
    bool m_bMaxState = false;
    PushButton* m_closeButton = nullptr;
    PushButton* m_maxButton = nullptr;
    PushButton* m_returnButton = nullptr;
    bool m_bFullScreen = false;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
};
