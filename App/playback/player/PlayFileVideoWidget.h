#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class DownloadProgressDialog;
class PlayCtrlBar;
class QVBoxLayout;

// Plays one local record file in a native video area with a control bar under it. The
// decoding happens in the core's file player, which the widget drives by the native handle
// of its video area.
class PlayFileVideoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlayFileVideoWidget(QWidget* parent = nullptr);
    ~PlayFileVideoWidget() override;

    void setFilePath(const QString& path);
    QString filePath() const { return m_filePath; }
    // The player kind of the current file; -1 when its trailer names none.
    int fileKind() const { return m_fileKind; }
    int deviceId() const { return m_deviceId; }
    int channel() const { return m_channel; }
    intptr_t playHandle() const;
    PlayCtrlBar* ctrlBar() const { return m_ctrlBar; }
    QWidget* videoArea() const { return m_videoWidget; }
    DownloadProgressDialog* progressDialog() const { return m_progressDlg; }


signals:
    void signalUpdateList();
    void signalClosePlayingOk();

public slots:
    void onClickedPlay();
    void onClickedPause();
    void onClickedStop();
    void onClickedPrev();
    void onClickedBack();
    void onClickedSpeedAdd();
    void onClickedSpeedSub();
    void onClickedSaveAs();
    void onClickedZoom();
    void onSliderValueChanged(int value);
    void onSlotReceiveNotify(void* notice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Status
    {
        int playing = 0, paused = 0, stepping = 0, speedCode = 0, soundOn = 0, unused = 0;
        bool open() const { return playing > 0 || paused > 0 || stepping > 0; }
    };
    Status readStatus() const;
    void step(int direction);
    void grabFrame();
    void soundTarget(int& device, int& channel) const;

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_videoWidget = nullptr;
    PlayCtrlBar* m_ctrlBar = nullptr;
    DownloadProgressDialog* m_progressDlg = nullptr;
    QPixmap m_frozenFrame;
    QString m_filePath;
    int m_fileKind = -1;
    int m_deviceId = 0;
    int m_channel = 0;
};
