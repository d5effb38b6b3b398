#include "WindowLogInfoWidget.h"

#include "screens/ScreenPlacement.h"

#include "CDevManager.h"
#include "ChannelWindowWidget.h"
#include "PlaybackWidget.h"
#include "RecordSegment.h"
#include "ShellRecords.h"
#include "Theme.h"
#include "TimeScale.h"
#include "hostservices/DarkScrollBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

using namespace timescale;

namespace {
constexpr int kRowsHeight = kRowCount * kRowPitch + 8;
}

LeftWindowWidget::LeftWindowWidget(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(kRowsHeight);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tipLabel = new QLabel(this, Qt::Dialog | Qt::FramelessWindowHint);
    m_tipLabel->setStyleSheet(QStringLiteral("QLabel{ background-color:white; }"));
    m_tipLabel->hide();
}

QString LeftWindowWidget::tipText() const { return m_tipLabel->text(); }
bool LeftWindowWidget::isTipShown() const { return m_tipLabel->isVisible(); }

void LeftWindowWidget::setSelectedRow(int row)
{
    m_selectedRow = row - 1;
    update();
}

void LeftWindowWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = ChannelWindowWidget::rowAt(event->pos().y());
    if (row < 1)
        return;
    m_selectedRow = row - 1;
    emit rowSelected(row);
    update();
}

void LeftWindowWidget::mouseMoveEvent(QMouseEvent* event)
{
    const int row = ChannelWindowWidget::rowAt(event->pos().y());
    if (row < 1)
        return;
    m_selectedRow = row - 1;
    int deviceId = 0;
    int channel = 0;
    if (PlaybackWidget* controller = PlaybackWidget::instance())
        controller->getWindowDeviceChannel(deviceId, channel, row);
    ChannelRecord record;
    QString text;
    if (CDevManager::GetInstance()->GetChannelInfo(deviceId, channel, 1, record))
        text = record.name;
    if (text.isEmpty())
        text = tr("channel not exists!");
    m_tipLabel->setText(text);
    m_tipLabel->adjustSize();
    ScreenPlacement::place(m_tipLabel, event->globalPos() + QPoint(12, 0), event->globalPos());
    m_tipLabel->show();
}

void LeftWindowWidget::hideTip() { m_tipLabel->hide(); }
void LeftWindowWidget::mouseReleaseEvent(QMouseEvent*) { hideTip(); }
void LeftWindowWidget::leaveEvent(QEvent*) { hideTip(); }

void LeftWindowWidget::paintEvent(QPaintEvent*)
{
    Theme* theme = Theme::instance();
    QPainter painter(this);
    QFont font = painter.font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.fillRect(rect(), theme->contentColor());
    for (int r = 0; r < kRowCount; ++r) {
        const int y0 = r * kRowPitch - 1;
        painter.setPen(Qt::white);
        painter.drawText(5, static_cast<int>(0.7 * kRowPitch + y0), tr("window") + QString::number(r + 1));
        painter.setPen(theme->labelBgColor());
        painter.drawLine(0, y0 + kRowPitch, width(), y0 + kRowPitch);
    }
    if (m_selectedRow != -1) {
        painter.setPen(theme->selectedColor());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, m_selectedRow * kRowPitch, width() - 1, kRowPitch - 2);
    }
}

WindowLogInfoWidget::WindowLogInfoWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    m_leftScrollArea = new QScrollArea(this);
    m_rightScrollArea = new QScrollArea(this);
    m_leftWidget = new LeftWindowWidget(m_leftScrollArea);
    m_leftWidget->setFixedSize(93, kRowsHeight);
    m_channelWidget = new ChannelWindowWidget(m_rightScrollArea);
    for (QScrollArea* area : {m_leftScrollArea, m_rightScrollArea}) {
        area->setFrameShape(QFrame::NoFrame);
        area->setContentsMargins(0, 0, 0, 0);
        area->setFixedHeight(119);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_leftScrollArea->setFixedWidth(93);
    m_leftScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rightScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_leftScrollArea->setWidget(m_leftWidget);
    m_rightScrollArea->setWidget(m_channelWidget);
    layout->addWidget(m_leftScrollArea);
    layout->addWidget(m_rightScrollArea);
    // The dark scroll bar of the page's other lists, with its hover arrows and page track.
    m_rightScrollArea->verticalScrollBar()->setStyleSheet(darkVerticalScrollBarSheet());

    QScrollBar* left = m_leftScrollArea->verticalScrollBar();
    QScrollBar* right = m_rightScrollArea->verticalScrollBar();
    connect(left, &QScrollBar::valueChanged, right, &QScrollBar::setValue);
    connect(right, &QScrollBar::valueChanged, left, &QScrollBar::setValue);
    connect(m_rightScrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &WindowLogInfoWidget::hScrollValueChanged);
    connect(m_channelWidget, &ChannelWindowWidget::rowSelected, this, &WindowLogInfoWidget::rowSelected);
    connect(m_channelWidget, &ChannelWindowWidget::rowSelected, m_leftWidget, &LeftWindowWidget::setSelectedRow,
            Qt::DirectConnection);
    connect(m_leftWidget, &LeftWindowWidget::rowSelected, m_channelWidget, &ChannelWindowWidget::setSelectedRow,
            Qt::DirectConnection);
    connect(m_leftWidget, &LeftWindowWidget::rowSelected, this, &WindowLogInfoWidget::rowSelected);
    connect(m_channelWidget, &ChannelWindowWidget::timeSelected, this, &WindowLogInfoWidget::selectedTime);
    connect(m_channelWidget, &ChannelWindowWidget::signalCutTimeLine, this, &WindowLogInfoWidget::signalCutTimeLine);
    connect(this, &WindowLogInfoWidget::signalEnableCutTimeLine, m_channelWidget,
            &ChannelWindowWidget::signalEnableCutTimeLine, Qt::DirectConnection);
    connect(m_channelWidget, &ChannelWindowWidget::signalSelectedMarkTime, this, &WindowLogInfoWidget::selectedMarkTime);
    connect(this, &WindowLogInfoWidget::signalRefreshMarkInfo, m_channelWidget, &ChannelWindowWidget::onSlotWindMarkInfo);
    connect(this, &WindowLogInfoWidget::setRowSelected, m_channelWidget, &ChannelWindowWidget::setSelectedRow);
    connect(this, &WindowLogInfoWidget::setRowSelected, m_leftWidget, &LeftWindowWidget::setSelectedRow);
    connect(this, &WindowLogInfoWidget::resetSearchLogInfo, m_channelWidget, &ChannelWindowWidget::resetSearchLogInfo,
            Qt::DirectConnection);
}

int WindowLogInfoWidget::viewWidth() const { return m_rightScrollArea->viewport()->width(); }

void WindowLogInfoWidget::setScale(int width, int divisions)
{
    m_channelWidget->setFixedWidth(width);
    m_channelWidget->setDivisions(divisions);
    m_rightScrollArea->horizontalScrollBar()->setRange(0, qMax(0, width - viewWidth()));
}

void WindowLogInfoWidget::setDay(const QDate& day) { m_channelWidget->setDay(day); }

void WindowLogInfoWidget::selectRow(int row)
{
    QScrollBar* bar = m_leftScrollArea->verticalScrollBar();
    const int position = row > 33 ? bar->maximum() : bar->pageStep() * ((row - 1) / 4) + row;
    bar->setValue(position);
    m_rightScrollArea->verticalScrollBar()->setValue(position);
    emit setRowSelected(row);
}

int WindowLogInfoWidget::verticalPosition() const { return m_leftScrollArea->verticalScrollBar()->value(); }

void WindowLogInfoWidget::refreshTimeLineRecord(int row, QList<RecordAttribute*>& records)
{
    m_channelWidget->resetSearchLogInfo(row);
    appendTimeLineRecords(row, records);
}

void WindowLogInfoWidget::appendTimeLineRecords(int row, const QList<RecordAttribute*>& records)
{
    const recordday::DayWindow day(m_channelWidget->day());
    for (const RecordAttribute* r : records) {
        RecordSegment segment;
        if (r && day.clip(r->startTime, r->endTime, segment)) {
            segment.row = row;
            m_channelWidget->appendRecord(row, segment);
        }
    }
    m_channelWidget->sortRecords(row);
}

void WindowLogInfoWidget::setMarkMode(bool on) { m_channelWidget->setMarkMode(on); }
void WindowLogInfoWidget::setCutMode(bool on) { m_channelWidget->setCutMode(on); }
void WindowLogInfoWidget::showPlayLine(bool on) { m_channelWidget->showPlayLine(on); }
bool WindowLogInfoWidget::hasRecord(int row, const QDateTime& start, const QDateTime& end) const
{
    return m_channelWidget->hasRecord(row, start, end);
}
void WindowLogInfoWidget::setSyncMode(bool on) { m_channelWidget->setSyncMode(on); }
void WindowLogInfoWidget::setPlayTime(int row, const QDateTime& time) { m_channelWidget->setPlayTime(row, time); }
void WindowLogInfoWidget::onSlotGetTimeSelected(QDateTime& tm) { m_channelWidget->onSlotGetTimeSelected(tm); }
void WindowLogInfoWidget::onSlotGetFirstTimeSelected(QDateTime& tm, int row)
{
    m_channelWidget->onSlotGetTheFirstRecordTime(tm, row);
}
void WindowLogInfoWidget::onSlotSetHScrollValue(int value) { m_rightScrollArea->horizontalScrollBar()->setValue(value); }

void WindowLogInfoWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(QStringLiteral("#c7caca")));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
