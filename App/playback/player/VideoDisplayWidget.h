#pragma once

#include <QWidget>

class PlayFileVideoWidget;
class PushButton;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// The small modal window in which a list or a map plays one video. It stacks three players
// and shows one: page 0 the live video of a channel, page 1 the recorded video of an
// alarm, page 2 a local file. The event centre supplies pages 0 and 1 through
// setPageWidget; until then they are empty places. A page reports the end of its video by
// a signal signalClosePlayingOk() and is stopped by its invokable slot onClickedStop().
class VideoDisplayWidget : public QWidget
{
    Q_OBJECT

public:
    enum Page { RealVideoPage = 0, RecordVideoPage = 1, FileVideoPage = 2 };

    explicit VideoDisplayWidget(QWidget* parent = nullptr);

    void setCurrentPage(int page);
    int currentPage() const;
    void setTitleText(const QString& text);
    QString titleText() const;
    // Plays a local file on page 2 (the caller shows page 2 first).
    void playFile(const QString& path);
    // Live video of one channel on page 0, through the page's invokable
    // startRealVideo(int deviceId, int channel).
    void startRealVideo(int deviceId, int channel);

    // Puts the event centre's player into page 0 or 1 (the dialog takes ownership); other
    // pages are refused.
    bool setPageWidget(int page, QWidget* widget);
    // Makes pages 0 and 1 of every dialog made afterwards (the program sets the event
    // centre's players at start-up; this library cannot make them itself).
    using PageMaker = QWidget* (*)(int page, QWidget* parent);
    static void setPageMaker(PageMaker maker);
    QWidget* pageWidget(int page) const;
    PlayFileVideoWidget* fileVideoPage() const { return m_fileVideoPage; }
    bool isPlaying() const { return m_bPlaying; }

signals:
    void signalUpdateList();

public slots:
    void onSlotExitDialog();
    void onSlotUpdatePlayingStatus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void waitIfPlaying();
    void watchPage(QWidget* page);

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_titleLayout = nullptr;
    QLabel* m_titleLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_realVideoPage = nullptr;
    QWidget* m_recordVideoPage = nullptr;
    PlayFileVideoWidget* m_fileVideoPage = nullptr;
    bool m_bPlaying = false;
};
