#pragma once

#include <QTableWidget>
#include <QVariant>
#include <QWidget>

// The table of local files found for one channel and range.
class LocalTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit LocalTableWidget(QWidget* parent = nullptr);

signals:
    void signalQueryRecordVideo();
    void signalQueryDownloadVideo();
    void signalQueryChannelAllVideo();

public slots:
    // Repaints the table.
    void onClickedButton();
    // The kind of files asked for: 1 recordings, 2 downloads, anything else every file of the
    // channel.
    void onSelectTypeButton(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The local files page of the playback page: the recordings, downloads and pictures of a
// local search; a double click plays one.
class DownloadProgressDialog;

class LocalInfoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LocalInfoWidget(QWidget* parent = nullptr);
    ~LocalInfoWidget() override;

    void searchLocalFiles(const QVariant& cond);
    void clearTable();
    QString currentFilePath() const;
    LocalTableWidget* table() const { return m_table; }
    DownloadProgressDialog* progressDialog() const;

signals:
    void signalShowSelectFileInfo(QString filePath);
    void signalRefreshKeepFileList();

public slots:
    void onSlotDoubleClicked(int row, int column);
    void onSlotSaveRecord();
    void onSlotDownloadRecord() { onSlotSaveRecord(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void addRow(int row, const QString& path);
    LocalTableWidget* m_table = nullptr;
    DownloadProgressDialog* m_progressDialog = nullptr;
};
