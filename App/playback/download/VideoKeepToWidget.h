#pragma once

#include "LogRecords.h"

#include <QList>
#include <QWidget>

class PushButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class VideoDisplayWidget;

// One saved record's buttons (play, open folder, delete) with a copy of its row.
class KeepOperatorWidget : public QWidget
{
    Q_OBJECT

public:
    KeepOperatorWidget(const KeepRecord& record, QWidget* parent = nullptr);
    const KeepRecord& record() const { return m_record; }
    PushButton* playButton() const { return m_playButton; }
    PushButton* openButton() const { return m_openButton; }
    PushButton* clearButton() const { return m_clearButton; }

signals:
    void onClickedPlayButton();
    void onClickedClearButton();
    void onClickedOpenDirButton();

private:
    QHBoxLayout* m_layout = nullptr;
    PushButton* m_playButton = nullptr;
    PushButton* m_openButton = nullptr;
    PushButton* m_clearButton = nullptr;
    KeepRecord m_record;
};

// The list of saved records (the keep table of the log database): play, open folder,
// delete one, or clean all. Owned and refreshed by the local record panel.
class VideoKeepToWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VideoKeepToWidget(QWidget* parent = nullptr);
    ~VideoKeepToWidget() override;

    int rowCount() const;
    QString countText() const;
    QString nameOf(int row) const;
    KeepOperatorWidget* rowButtons(int row) const;
    VideoDisplayWidget* player() const { return m_player; }
    QPushButton* clearAllButton() const { return m_clearAllButton; }

public slots:
    void freshData();
    void onSlotClearAllDownloaded();
    void onSlotToolPlayButtonClicked();
    void onSlotToolOpenDirButtonClicked();
    void onSlotToolClearButtonClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowOfSender() const;
    void removeRecord(const KeepRecord& record);
    void clearRows();

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_titleRow = nullptr;
    QHBoxLayout* m_headerRow = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    QPushButton* m_clearAllButton = nullptr;
    PushButton* m_closeButton = nullptr;
    QTableWidget* m_table = nullptr;
    VideoDisplayWidget* m_player = nullptr;
    QList<KeepRecord> m_records;
};
