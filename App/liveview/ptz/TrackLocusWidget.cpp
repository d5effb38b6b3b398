#include "TrackLocusWidget.h"

#include "CCommon.h"
#include "LocusOperatorWidget.h"
#include "PtzNotice.h"
#include "PtzResources.h"
#include "ptz/SqlPtzDatabase.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kRecordLocus = 61;
constexpr int kDeleteLocus = 63;
} // namespace

TrackLocusWidget::TrackLocusWidget(QWidget* parent) : QWidget(parent)
{
    liveview::ensurePtzResources();
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(5);
    m_topRow = new QHBoxLayout();
    m_recordStart = new QPushButton(this);
    m_recordStart->setFixedSize(19, 19);
    m_recordStart->setToolTip(tr("record start"));
    m_recordStart->setStyleSheet(QStringLiteral(
        "QPushButton{ background:transparent;border-image:url(:/ptz/record-start); }"
        "QPushButton:hover{ background:transparent;border-image:url(:/ptz/record-stop); }"));
    m_recordStop = new QPushButton(this);
    m_recordStop->setFixedSize(19, 19);
    m_recordStop->setToolTip(tr("record stop"));
    m_recordStop->setStyleSheet(QStringLiteral("QPushButton{ background:transparent;border-image:url(:/ptz/record-stop); }"));
    m_recordStop->hide();
    m_topRow->addWidget(m_recordStart);
    m_topRow->addWidget(m_recordStop);
    m_topRow->addStretch();

    m_table = new QTableWidget(0, 2, this);
    m_table->setStyleSheet(QStringLiteral(
        "QTableView::Item{ color:#ffffff;selection-background-color:#ecf5fb;selection-color:#ffffff; }"));
    m_table->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{ width:10px;background:#2D3A50;border:none; }"
        "QScrollBar::handle:vertical{ background:#5e718e;min-height:20px; }"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{ height:0px; }"));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->horizontalHeader()->setStretchLastSection(true);

    m_mainLayout->addLayout(m_topRow);
    m_mainLayout->addWidget(m_table);

    connect(m_recordStart, &QPushButton::clicked, this, &TrackLocusWidget::onSlotRecordStartFunc);
    connect(m_recordStop, &QPushButton::clicked, this, &TrackLocusWidget::onSlotRecordStopFunc);
    connect(m_table, &QTableWidget::itemChanged, this, &TrackLocusWidget::onSlotItemChangedFunc);
}

LocusOperatorWidget* TrackLocusWidget::rowWidget(int row) const
{
    return qobject_cast<LocusOperatorWidget*>(m_table->cellWidget(row, 1));
}

int TrackLocusWidget::addRow(const LocusRecord& locus)
{
    const int row = m_table->rowCount();
    const QSignalBlocker quiet(m_table); // a new item is no rename
    m_table->insertRow(row);
    auto* item = new QTableWidgetItem(locus.name.isEmpty() ? tr("locus %1").arg(row + 1) : locus.name);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    m_table->setItem(row, 0, item);
    auto* ops = new LocusOperatorWidget();
    ops->setLocus(locus);
    ops->setRow(row);
    m_table->setCellWidget(row, 1, ops);
    connect(ops, &LocusOperatorWidget::signalSelectRow, m_table, &QTableWidget::selectRow);
    // Queued: the row (and the button that was clicked) goes after its click has returned.
    connect(ops, &LocusOperatorWidget::signalDeleteLocus, this, &TrackLocusWidget::onSlotRecordDeleteFunc,
            Qt::QueuedConnection);
    return row;
}

void TrackLocusWidget::onSlotRecordStartFunc()
{
    if (m_deviceId < 1) {
        PtzNotice::show(tr("no ptz selected!"));
        return;
    }
    if (m_recording)
        return;
    LocusRecord locus;
    locus.device = QString::number(m_deviceId);
    locus.channel = m_channel;
    locus.name = tr("locus %1").arg(m_table->rowCount() + 1);
    // The row is stored first, so the id the camera records under is the id the table holds.
    SqlPtzDatabase db;
    db.open();
    locus.id = db.addLocus(locus);
    if (locus.id <= 0) {
        PtzNotice::show(tr("The locus could not be saved."));
        return;
    }
    m_recording = true;
    m_recordStop->show();
    m_recordStart->hide();
    m_recordingRow = addRow(locus);
    CCommon::GetInstance()->PtzTrackControl(m_deviceId, m_channel, kRecordLocus, locus.name, locus.id, true);
}

void TrackLocusWidget::onSlotRecordStopFunc()
{
    if (!m_recording)
        return;
    m_recording = false;
    m_recordStart->show();
    m_recordStop->hide();
    LocusOperatorWidget* ops = rowWidget(m_recordingRow);
    QTableWidgetItem* item = m_table->item(m_recordingRow, 0);
    if (!ops || !item)
        return;
    LocusRecord locus = ops->locus();
    locus.name = item->text(); // edited while recording
    SqlPtzDatabase db;
    db.open();
    if (!db.renameLocus(locus))
        PtzNotice::show(tr("The locus name could not be saved."));
    else
        ops->setLocus(locus);
    const LocusRecord& kept = ops->locus();
    CCommon::GetInstance()->PtzTrackControl(kept.device.toInt(), kept.channel, kRecordLocus, kept.name, kept.id, false);
}

void TrackLocusWidget::onSlotItemChangedFunc(QTableWidgetItem* item)
{
    if (!item || m_recording || item->row() < 0)
        return;
    LocusOperatorWidget* ops = rowWidget(item->row());
    if (!ops)
        return;
    LocusRecord locus = ops->locus();
    locus.name = item->text();
    SqlPtzDatabase db;
    db.open();
    if (!db.renameLocus(locus)) {
        PtzNotice::show(tr("The locus name could not be saved."));
        const QSignalBlocker quiet(m_table);
        item->setText(ops->locus().name);
        return;
    }
    ops->setLocus(locus);
}

void TrackLocusWidget::onSlotRecordDeleteFunc(int row)
{
    if (row < 0 || row >= m_table->rowCount() || m_recording)
        return;
    if (LocusOperatorWidget* ops = rowWidget(row)) {
        const LocusRecord locus = ops->locus();
        LocusRecord byId;
        byId.id = locus.id; // by id alone: two loci may share a name
        SqlPtzDatabase db;
        db.open();
        if (locus.id <= 0 || !db.deleteLocus(byId)) {
            PtzNotice::show(tr("The locus could not be deleted."));
            return;
        }
        CCommon::GetInstance()->PtzTrackControl(locus.device.toInt(), locus.channel, kDeleteLocus, locus.name,
                                                locus.id, true);
    }
    m_table->removeRow(row);
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (LocusOperatorWidget* ops = rowWidget(r))
            ops->setRow(r);
    }
}

void TrackLocusWidget::clearRows()
{
    m_table->setRowCount(0);
}

void TrackLocusWidget::setChannel(int deviceId, int channel)
{
    if (m_recording)
        onSlotRecordStopFunc();
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (LocusOperatorWidget* ops = rowWidget(r))
            ops->onSlotStopLocusFunc();
    }
    m_deviceId = deviceId;
    m_channel = channel;
    clearRows();
    if (deviceId < 1)
        return;
    LocusRecord filter;
    filter.device = QString::number(deviceId);
    filter.channel = channel;
    LocusRecord* rows = nullptr;
    int count = 0;
    SqlPtzDatabase db;
    db.open();
    db.queryLocus(filter, &rows, &count);
    for (int i = 0; i < count; ++i)
        addRow(rows[i]);
    db.freeLocus(rows, count);
}

void TrackLocusWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_table->setColumnWidth(0, static_cast<int>((m_table->width() - 1) * 0.6));
}
