/*
 * Declares the playback time line and its tool bar, which talk through signals alone in the upward
 * direction. The tool bar keeps the shown day and the cut state and reports clicks; the time line
 * zooms, shifts and marks by itself and passes day changes, cuts and downloads on to its owner.
 * The owner answers with setDayText and then refreshes the records row by row.
 */
#pragma once

#include "TimeScale.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QWidget>

class PlayTimeAxisWidget;
class PushButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class WindowLogInfoWidget;
class ZPressButton;
struct RecordAttribute;

// The tool bar over the time line: day paging, the shown day, cut, download, shift,
// zoom and mark.
class OperatorToolwidget : public QWidget
{
    Q_OBJECT

public:
    explicit OperatorToolwidget(QWidget* parent = nullptr);

    void setCutButtonPressed(bool pressed);
    void setMarkButtonPressed(bool pressed);
    void getDay(QDate& day) const;
    QDate currentDay() const;
    // Emits no signalCutRecord, so listeners are not told; the next permitted click turns cutting
    // on.
    void resetCutState() { m_bCutOn = false; }
    void setDayText(const QString& text);
    QString dayText() const;
    // Tells whether the last permitted click switched cutting on, unless resetCutState has cleared
    // it since.
    bool isCutOn() const { return m_bCutOn; }
    ZPressButton* prevDayButton() const { return m_prevDayButton; }
    ZPressButton* nextDayButton() const { return m_nextDayButton; }
    PushButton* zoomInButton() const { return m_zoomInButton; }
    PushButton* zoomOutButton() const { return m_zoomOutButton; }
    PushButton* cutButton() const { return m_cutButton; }
    PushButton* markButton() const { return m_markButton; }

signals:
    void select_prevday();
    void select_nextday();
    void zoomin_axis();
    void zoomout_axis();
    void left_axis();
    void right_axis();
    void mark_axis();
    void signalCutRecord(bool on);
    void signalShowDownloadDlg();

public slots:
    void onSlotCutRecord();
    void onSlotDownRecord();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The empty bodies leave the event accepted, so releases and moves over the bar stop here
    // instead of going on to the parent widget.
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}

private:
    QHBoxLayout* m_layout = nullptr;
    ZPressButton* m_prevDayButton = nullptr;
    ZPressButton* m_nextDayButton = nullptr;
    // Holds the shown day as yyyy-MM-dd text; there is no separate date member to keep in step.
    QLabel* m_dayLabel = nullptr;
    PushButton* m_zoomInButton = nullptr;
    PushButton* m_zoomOutButton = nullptr;
    PushButton* m_leftButton = nullptr;
    PushButton* m_rightButton = nullptr;
    PushButton* m_markButton = nullptr;
    PushButton* m_cutButton = nullptr;
    PushButton* m_downButton = nullptr;
    bool m_bCutOn = false;
};

// The time line of the playback page: tool bar, ruler and the rows of the 36 windows.
// One zoom state drives the ruler and the bars alike.
class VqTimeLineWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VqTimeLineWidget(QWidget* parent = nullptr);

    OperatorToolwidget* toolBar() const { return m_toolWidget; }
    PlayTimeAxisWidget* axis() const { return m_axisWidget; }
    WindowLogInfoWidget* rows() const { return m_rowsWidget; }
    int zoomLevel() const { return m_zoom.level(); }

    void setMarkMode(bool on);
    bool isMarkMode() const { return m_bMarkMode; }
    void setCutButtonPressed(bool pressed);
    void setCutMode(bool on);
    void showPlayLine(bool show);
    bool hasRecord(int row, const QDateTime& start, const QDateTime& end) const;
    QDate currentDay() const;
    void resetZoom();
    void resetCutState();
    void selectRow(int row);
    void setSyncMode(bool on);
    void setDayText(const QString& text);
    void setPlayTime(int row, const QDateTime& time);

signals:
    void rowSelected(int row);
    void timeSelected(QDateTime time);
    void signalCutTimeLine(QDateTime start, QDateTime stop);
    // `ok` carries the answer back. The caller should give it a value before emitting, since it
    // stays as it was if nothing is connected.
    void signalEnableCutTimeLine(bool enable, bool& ok);
    void signalMarkTimeMake(int row, QDateTime time, bool add);
    void resetSearchLogInfo(int row);
    void signalSelectPrevDay();
    void signalSelectNextDay();
    void signalCutRecord(bool on);
    void signalShowDownloadDlg();
    void signalRefreshMarkInfo(int row, QList<QDateTime> marks);

public slots:
    void zoom_in();
    void zoom_out();
    void left_shift();
    void right_shift();
    void mark_flag();
    // `notches` is positive for a forward turn, which zooms in.
    void onSlotWheelAxis(double notches);
    void scrollBarToValue(const QDateTime& pos);
    void refreshTimeLineRecord(int row, QList<RecordAttribute*>& records);
    void appendTimeLineRecord(int row, const QList<RecordAttribute*>& records);
    // `tm` is filled in place, its date taken from the tool bar when that holds a valid day.
    void onSlotGetTimeSelected(QDateTime& tm);
    void onSlotGetFirstTimeSelected(QDateTime& tm, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Zooms by `steps` levels, keeping the time under the view position `anchorX`.
    void zoomBy(int steps, double anchorX);
    // Passes the current zoom state on without changing it, so it is called after the steps are
    // taken.
    void applyScale(double anchorX);

    QVBoxLayout* m_layout = nullptr;
    OperatorToolwidget* m_toolWidget = nullptr;
    PlayTimeAxisWidget* m_axisWidget = nullptr;
    WindowLogInfoWidget* m_rowsWidget = nullptr;
    bool m_bMarkMode = false;
    // Its width is 0 until resetZoom has run, which each resize queues; a step in before that
    // would only multiply 0.
    timescale::ZoomState m_zoom;
};
