#pragma once

#include "LogRecords.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QWidget>

class PushButton;
class QHBoxLayout;
class QLabel;
class QTableWidget;
class QVBoxLayout;
class VideoDisplayWidget;
class ZPressButton;

// One finished line's buttons (play, open folder, delete) with a copy of its record.
class FinishedOperatorWidget : public QWidget
{
    Q_OBJECT

public:
    FinishedOperatorWidget(const DownloadRecord* record, QWidget* parent = nullptr);
    const DownloadRecord& record() const { return m_record; }
    PushButton* playButton() const { return m_playButton; }
    PushButton* openDirButton() const { return m_openDirButton; }
    PushButton* deleteButton() const { return m_deleteButton; }

signals:
    void onClickedPlayButton();
    void onClickedClearButton();
    void onClickedOpenDirButton();

private:
    QHBoxLayout* m_layout = nullptr;
    PushButton* m_playButton = nullptr;
    PushButton* m_openDirButton = nullptr;
    PushButton* m_deleteButton = nullptr;
    DownloadRecord m_record;
};

// The "downloaded" tab: every row of the download history with its channel, size, time
// and result, and per line play, open folder and delete; "Clean All" deletes them all.
class DownloadFinishedWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DownloadFinishedWidget(QWidget* parent = nullptr);
    ~DownloadFinishedWidget() override;

    void reloadFinishedList();
    void addFinishedRow(int row, const DownloadRecord& record);

    // The file a history row names: <download folder>/<name>.dav; empty when the name is
    // not one clean file name.
    static QString fileOf(const DownloadRecord& record);

    // What the operator sees, for tests.
    int rowCount() const;
    QString titleText() const;
    QString cellText(int row, int column) const;
    FinishedOperatorWidget* rowButtons(int row) const;
    VideoDisplayWidget* playDialog() const { return m_playDialog; }
    ZPressButton* cleanAllButton() const { return m_cleanAllButton; }

signals:
    void onSignalFinishedTask();
    void onSignalSureToDelete();

public slots:
    void onSlotClearAllDownloaded();
    void onSlotToolPlayButtonClicked();
    void onSlotToolOpenDirButtonClicked();
    void onSlotToolClearButtonClicked();
    void OnSlotDeleteMessage();
    void onSlotUpdateDownloadedNum();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowOfSender() const;
    void removeRecordAndFile(const DownloadRecord& record);
    void clearRows();
    void fillFinishedRow(int row, const DownloadRecord& record);
    void ensureRow(int row) const;
    void buildVisibleRows();
    // Channel names looked up once per reload.
    QString channelNameOf(int deviceId, int channel);

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_headerLayout = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    ZPressButton* m_cleanAllButton = nullptr;
    QTableWidget* m_table = nullptr;
    VideoDisplayWidget* m_playDialog = nullptr;
    QList<DownloadRecord> m_records;
    QHash<QPair<int, int>, QString> m_channelNames;
};
