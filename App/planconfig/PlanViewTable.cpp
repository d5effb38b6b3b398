#include "PlanViewTable.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "PlainText.h"
#include "Theme.h"
#include "tablecells/SpinBox.h"

#include <QHeaderView>
#include <QMutexLocker>
#include <QScrollBar>

namespace {

QString rgb(const QColor& c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

PlanViewTable::PlanViewTable(QWidget* parent) : QTableWidget(parent)
{
    std::fill(std::begin(m_playTimes), std::end(m_playTimes), kDefaultSeconds);
    resize(200, 210);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_font.setFamily(QStringLiteral("Arial"));
    m_font.setPixelSize(12);
    setFont(m_font);

    setRowCount(m_wndNum);
    setColumnCount(3);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(30);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(80);
    setHorizontalHeaderLabels({tr("Window"), tr("Bound video resources"), tr("Switching interval(s)")});
    setFocusPolicy(Qt::NoFocus);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoScroll(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    const Theme* theme = Theme::instance();
    setStyleSheet(QStringLiteral("QTableWidget{color:#ffffff;background:rgb(%1);alternate-background-color:rgb(%2);}"
                                 "QTableView::Item{selection-color:#ffffff;selection-background-color:rgb(%3);}")
                      .arg(rgb(theme->contentColor()), rgb(theme->labelBgColor()), rgb(theme->selectedColor())));
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section {background-color:rgb(%1);color:#ffffff;padding-left: 0px;"
                       "border-style:hidden; border-bottom-style:solid;border-bottom-width:0px; "
                       "border-top-style:solid;border-right-style:hidden;border-right-width:0px;height:35px;}")
            .arg(rgb(theme->labelBgColor())));
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:10px;background:#2D3A50;padding-top:9px;padding-bottom:9px;}"
        "QScrollBar::handle:vertical{background:#5e718e;min-height:20px;}"
        "QScrollBar::handle:vertical:hover{background:#5e718e;min-height:20px;}"
        "QScrollBar::sub-line:vertical{height:9px;background:#2D3A50;subcontrol-position:top;"
        "border-image:url(:/common/up);}"
        "QScrollBar::sub-line:vertical:hover{border-image:url(:/common/up_hover);}"
        "QScrollBar::add-line:vertical{height:9px;background:#2D3A50;subcontrol-position:bottom;"
        "border-image:url(:/common/down);}"
        "QScrollBar::add-line:vertical:hover{border-image:url(:/common/down_hover);}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:#2D3A50;border-radius:4px;}"));

    connect(this, &QTableWidget::cellClicked, this, &PlanViewTable::cellClickedSlot);
    connect(CDevManager::GetInstance(), &CDevManager::signalDeviceChange, this, &PlanViewTable::deleteDeviceMapResetSlot);
    initRows();
}

PlanViewTable::~PlanViewTable()
{
    for (SpinBox* cell : m_cells)
        cell->deleteLater();
    m_cells.clear();
}

void PlanViewTable::buildRow(int r)
{
    auto* window = new QTableWidgetItem(tr("window") + QString::number(r + 1));
    auto* bound = new QTableWidgetItem();
    auto* interval = new QTableWidgetItem();
    for (QTableWidgetItem* item : {window, bound, interval}) {
        item->setFont(m_font);
        item->setTextAlignment(Qt::AlignCenter);
    }
    setItem(r, 0, window);
    auto* cell = new SpinBox(this);
    cell->setRowIndex(r + 1);
    cell->setMinimum(5);
    cell->setValue(kDefaultSeconds);
    connect(cell, &SpinBox::valueChanged, this, &PlanViewTable::modifyPlayTime);
    connect(cell, &SpinBox::selectCurIndex, this, &PlanViewTable::selectCurIndexSlot);
    m_cells.append(cell);
    setItem(r, 1, bound);
    setItem(r, 2, interval);
    setCellWidget(r, 2, cell);
}

void PlanViewTable::initRows()
{
    for (int r = 0; r < m_wndNum; ++r)
        buildRow(r);
    selectRow(0);
}

void PlanViewTable::setWndNum(int n)
{
    QMutexLocker lock(&m_lock);
    if (n == m_wndNum || n < 0)
        return;
    if (n > m_wndNum) {
        setRowCount(n);
        for (int r = m_wndNum; r < n; ++r)
            buildRow(r);
    } else {
        for (int r = m_wndNum - 1; r >= n; --r) {
            removeCellWidget(r, 2);
            removeRow(r);
            if (!m_cells.isEmpty())
                m_cells.takeLast()->deleteLater();
        }
        setRowCount(n);
    }
    m_wndNum = n;
}

void PlanViewTable::clearTable()
{
    clearContents();
    for (SpinBox* cell : m_cells)
        cell->deleteLater();
    m_cells.clear();
    // The rows themselves stay, emptied: with a window count of 0 the next setWndNum builds
    // every row again and sets the row count to its own.
    m_wndNum = 0;
    m_bindings.clear();
    std::fill(std::begin(m_playTimes), std::end(m_playTimes), kDefaultSeconds);
}

void PlanViewTable::setBoundText(int row, const QString& text)
{
    QTableWidgetItem* it = item(row, 1);
    if (!it)
        return;
    it->setText(text);
    it->setToolTip(planconfig::plainToolTip(text));
}

void PlanViewTable::clearBoundText(int window)
{
    if (window == 0) {
        for (int r = 0; r < rowCount(); ++r)
            setBoundText(r, QString());
    } else if (window >= 1 && window <= rowCount()) {
        setBoundText(window - 1, QString());
    }
}

void PlanViewTable::getPlayTimes(QList<int>& out) const
{
    out.clear();
    for (int r = 0; r < rowCount() && r < kMaxWindows; ++r)
        out.append(m_playTimes[r]);
}

QString PlanViewTable::channelName(int deviceId, int channel)
{
    ChannelRecord record;
    if (!CDevManager::GetInstance()->GetChannelInfo(deviceId, channel, 1, record))
        return QString();
    return record.name;
}

void PlanViewTable::render(const QMap<int, QList<ChannelBindRecord>>& bindings, bool withIntervals)
{
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        const int k = it.key();
        if (k < 1 || k > rowCount())
            continue;
        const QList<ChannelBindRecord>& list = it.value();
        QStringList names;
        for (int i = list.size() - 1; i >= 0; --i)
            names << channelName(list[i].deviceId, list[i].waynum);
        setBoundText(k - 1, names.join(QLatin1Char(',')));
        if (withIntervals) {
            if (SpinBox* cell = m_cells.value(k - 1))
                cell->setValue(list.isEmpty() ? kDefaultSeconds : list.first().playTime);
        }
    }
}

void PlanViewTable::initTable(const QMap<int, QList<ChannelBindRecord>>& bindings)
{
    m_bindings = bindings;
    render(m_bindings, true);
    selectRow(0);
}

void PlanViewTable::removeDevice(int deviceId)
{
    QMutexLocker lock(&m_lock);
    for (QList<ChannelBindRecord>& list : m_bindings) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [deviceId](const ChannelBindRecord& b) { return b.deviceId == deviceId; }),
                   list.end());
    }
    render(m_bindings, true);
}

void PlanViewTable::deleteDeviceMapResetSlot(int, int)
{
    QMap<int, QList<ChannelBindRecord>> edited;
    CCommon::GetInstance()->GetPlanViewBindings(edited);
    render(edited, false);
}

void PlanViewTable::appendBinding(int window, int deviceId, int channel)
{
    if (window < 1 || window > rowCount())
        return;
    const QString name = channelName(deviceId, channel);
    QTableWidgetItem* it = item(window - 1, 1);
    const QString old = it ? it->text() : QString();
    setBoundText(window - 1, old.isEmpty() ? name : old + QLatin1Char(',') + name);
}

void PlanViewTable::selectWindowRow(int index)
{
    selectRow(index - 1);
    m_currentIndex = index;
}

void PlanViewTable::selectCurIndexSlot(int index)
{
    selectRow(index - 1);
    m_currentIndex = index;
    emit selectCurIndex(index);
}

void PlanViewTable::cellClickedSlot(int row, int)
{
    if (row + 1 == m_currentIndex)
        return;
    m_currentIndex = row + 1;
    emit selectCurIndex(row + 1);
}

void PlanViewTable::modifyPlayTime(int window, int seconds)
{
    if (window < 1 || window > kMaxWindows)
        return;
    m_playTimes[window - 1] = seconds;
    CCommon::GetInstance()->SetPlanViewBindingPlayTime(window, seconds);
}

void PlanViewTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    const int w = width();
    setColumnWidth(0, w / 13);
    setColumnWidth(1, 9 * w / 13);
    setColumnWidth(2, 3 * w / 13);
}
