#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QWidget>

class ChannelWindowWidget;
class QLabel;
class QScrollArea;
struct RecordAttribute;

// The names column of the rows: window1 to window36, the selected row framed, and the
// bound channel's name shown while a button is held over a row.
class LeftWindowWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LeftWindowWidget(QWidget* parent = nullptr);
    int selectedRow() const { return m_selectedRow; }
    QString tipText() const;
    bool isTipShown() const;

signals:
    void rowSelected(int row);

public slots:
    void setSelectedRow(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void hideTip();
    int m_selectedRow = -1;
    QLabel* m_tipLabel = nullptr;
};

// The rows area: names on the left, record bars on the right, scrolled together
// vertically; the bars follow the ruler horizontally.
class WindowLogInfoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WindowLogInfoWidget(QWidget* parent = nullptr);

    ChannelWindowWidget* bars() const { return m_channelWidget; }
    LeftWindowWidget* names() const { return m_leftWidget; }
    QScrollArea* barArea() const { return m_rightScrollArea; }
    int viewWidth() const;
    void setScale(int width, int divisions);
    void setDay(const QDate& day);
    void selectRow(int row);
    int verticalPosition() const;
    void refreshTimeLineRecord(int row, QList<RecordAttribute*>& records);
    // Adds recordings to a row's segments, keeping those it has.
    void appendTimeLineRecords(int row, const QList<RecordAttribute*>& records);
    void setMarkMode(bool on);
    void setCutMode(bool on);
    void showPlayLine(bool on);
    bool hasRecord(int row, const QDateTime& start, const QDateTime& end) const;
    void setSyncMode(bool on);
    void setPlayTime(int row, const QDateTime& time);
    void onSlotGetTimeSelected(QDateTime& tm);
    void onSlotGetFirstTimeSelected(QDateTime& tm, int row);

signals:
    void setRowSelected(int row);
    void rowSelected(int row);
    void selectedTime(QDateTime time);
    void signalEnableCutTimeLine(bool enable, bool& ok);
    void signalCutTimeLine(QDateTime start, QDateTime stop);
    void signalRefreshMarkInfo(int row, QList<QDateTime> marks);
    void selectedMarkTime(int row, QDateTime time, bool add);
    void resetSearchLogInfo(int row);
    void hScrollValueChanged(int value);

public slots:
    void onSlotSetHScrollValue(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LeftWindowWidget* m_leftWidget = nullptr;
    QScrollArea* m_leftScrollArea = nullptr;
    ChannelWindowWidget* m_channelWidget = nullptr;
    QScrollArea* m_rightScrollArea = nullptr;
};
