#pragma once

#include "RecordSegment.h"

#include <QCursor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QTime>
#include <QWidget>

class QLabel;
class QMenu;
class QPainter;

// The record bars of the 36 time-line rows: green segments of the shown day, the marks,
// the play line, the selected row and, in cut mode, the cut band. Whether a row has a
// record somewhere is answered from its segments with the scale the bars are drawn with.
class ChannelWindowWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChannelWindowWidget(QWidget* parent = nullptr);

    void setDivisions(int divisions);
    int divisions() const { return m_divisions; }
    void setDay(const QDate& day) { m_day = day; }
    QDate day() const { return m_day; }
    void appendRecord(int row, const RecordSegment& segment);
    void sortRecords(int row);
    QList<RecordSegment> segments(int row) const { return m_records.value(row); }
    int selectedRow() const { return m_selectedRow; }
    void showPlayLine(bool on);
    bool isPlayLineShown() const { return m_playRow >= 0; }
    void setSyncMode(bool on);
    bool isSyncMode() const { return m_bSyncMode; }
    void setPlayTime(int row, const QDateTime& t);
    QDateTime playTime() const { return m_playTime; }
    int playLineX() const;
    bool hasRecord(int row, const QDateTime& start, const QDateTime& end) const;
    bool hasRecordFrom(int row, const QDateTime& t) const;
    void setMarkMode(bool on);
    void setCutMode(bool on);
    bool isCutMode() const { return m_bCutMode; }
    bool isCutBandShown() const { return m_bCutBandShown; }
    QPointF cutStart() const { return m_cutStart; }
    QPointF cutEnd() const { return m_cutEnd; }
    QList<QDateTime> marks(int row) const { return m_marks.value(row); }

    double timeToX(const QDateTime& t) const;
    // The time at x on the shown day; invalid past the last second.
    QDateTime timeAt(const QPointF& p) const;
    // Row (1 to 36) at y, by the pitch the rows are drawn with; 0 outside.
    static int rowAt(double y);
    // Whether a segment of the row, drawn as it is painted, reaches into [x0, x1).
    bool rowHasRecordInX(int row, double x0, double x1) const;

signals:
    void rowSelected(int row);
    void columnSelected(int column);
    void timeSelected(QDateTime time);
    void signalEnableCutTimeLine(bool enable, bool& ok);
    void signalCutTimeLine(QDateTime start, QDateTime stop);
    void signalSelectedMarkTime(int row, QDateTime time, bool add);

public slots:
    void setSelectedRow(int row);
    void resetSearchLogInfo(int row);
    void onSlotEnableCutTimeLine(bool enable, bool& ok);
    void onSlotGetTimeSelected(QDateTime& tm);
    void onSlotGetTheFirstRecordTime(QDateTime& tm, int row);
    void onSlotMenuNewFlag();
    void onSlotMenuDeleteFlag();
    void onSlotWindMarkInfo(int row, QList<QDateTime> info);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowIndexOf(int selectedRow) const { return selectedRow < 0 ? 0 : selectedRow; }
    double segmentStartX(const RecordSegment& s) const;
    double segmentEndX(const RecordSegment& s) const;
    bool isPastLastRecord(const QPointF& p) const;
    void placeTimeLabel(const QPointF& at);
    QRect visibleRect() const;
    // Fills the segments reaching into area; whether the rows hold any segment at all.
    bool drawRecords(QPainter& painter, const QRect& area) const;
    // The marks of every row and the mark cursor.
    void drawMarks(QPainter& painter) const;

    int m_divisions = 24;
    int m_selectedRow = -1;
    int m_selectedColumn = -1;
    bool m_bCutMode = false;
    bool m_bCutBandShown = false;
    int m_activeHandle = 1;
    bool m_bLeftPressed = false;
    QMap<int, QList<RecordSegment>> m_records;
    QPointF m_clickPoint{-10, 0};
    QPointF m_playPoint{0, 0};
    QPointF m_releasePoint{-10, 0};
    QPointF m_cutStart{-5, 0};
    QPointF m_cutEnd{-1, 0};
    QTime m_cutStartTime;
    QTime m_cutEndTime;
    QMenu* m_markMenu = nullptr;
    QDateTime m_playTime;
    bool m_bMarkMode = false;
    QPointF m_markPoint{-10, 0};
    QMap<int, QList<QDateTime>> m_marks;
    QCursor m_cutOpenCursor;
    QCursor m_cutDownCursor;
    bool m_bSyncMode = false;
    int m_playRow = -1;
    qint64 m_releaseTimer = -1;  // ms of the last handled left release in cut mode; -1 none
    QLabel* m_timeLabel = nullptr;
    QDate m_day;
};
