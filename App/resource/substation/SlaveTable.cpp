#include "SlaveTable.h"

#include "SlaveManage.h"
#include "SlaveText.h"
#include "Theme.h"
#include "common/ResourcePrompt.h"
#include "tablecells/CheckBox.h"
#include "tablecells/OperatorGroupButton.h"
#include "tablecells/ZHeaderView.h"

#include <QHeaderView>

namespace {

constexpr int kColumns = 6;
constexpr int kNameColumn = 1;
constexpr int kStateColumn = 3;

QString rgb(const QColor& c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QTableWidgetItem* centred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

SlaveTable::SlaveTable(QWidget* parent) : QTableWidget(parent)
{
    initTable();
    refreshTable();
    SlaveManage* manager = SlaveManage::getInstance();
    connect(manager, &SlaveManage::signalSlaveInfo, this, &SlaveTable::updateSlaveState);
    manager->startLoginTimer();
}

void SlaveTable::initTable()
{
    m_header = new ZHeaderView(Qt::Horizontal, this);
    m_header->setCheckable(0, true);
    setHorizontalHeader(m_header);
    setColumnCount(kColumns);
    setHorizontalHeaderLabels({tr("ALL"), tr("Sub-station Name"), tr("IP"), tr("State"), tr("Remark"), tr("Operate")});
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    verticalHeader()->setVisible(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setHighlightSections(false);
    m_header->setMinimumHeight(33);
    const Theme* theme = Theme::instance();
    setStyleSheet(QStringLiteral("QTableWidget{background:%1;alternate-background-color:#2b374a;color:#ffffff;border:none;}"
                                 "QTableWidget::item:selected{background:%2;}"
                                 "QHeaderView::section{background:%3;color:#ffffff;border:none;min-height:33px;}")
                      .arg(rgb(theme->backColor()), rgb(theme->selectedColor()), rgb(theme->labelBgColor())));
    m_header->setStyleSheet(QStringLiteral("QHeaderView{color:#ffffff;}"));
}

bool SlaveTable::stateText(int state, QString* text)
{
    switch (state) {
    case 1: *text = tr("OnLine"); return true;
    // Offline, reported by the device-offline alarm: the manager signs it in again at its turn.
    case 0: *text = tr("OffLine"); return true;
    case -9996: *text = tr("Offline/Device is locked"); return true;
    case -9998: *text = tr("Offline/Wrong passwd"); return true;
    case -9997:
    case -9930: *text = tr("Offline/Timeout"); return true;
    case -9995: *text = tr("Offline/Join the blacklist"); return true;
    case -9994: *text = tr("Offline/System busy"); return true;
    default: return false;
    }
}

void SlaveTable::refreshTable()
{
    clearContents();
    setRowCount(0);
    QList<SlaveRecord> slaves;
    SlaveManage::getInstance()->getSlaves(slaves);
    for (const SlaveRecord& s : slaves) {
        const int row = rowCount();
        insertRow(row);
        setRowHeight(row, 40);
        auto* box = new CheckBox(QString::number(row + 1));
        box->setData(0, s.id);
        setCellWidget(row, 0, box);
        QTableWidgetItem* name = centred(slavetext::read(s.name));
        name->setData(Qt::UserRole, s.id);
        setItem(row, kNameColumn, name);
        setItem(row, 2, centred(slavetext::read(s.ip)));
        setItem(row, kStateColumn, centred(tr("OffLine")));
        setItem(row, 4, centred(slavetext::read(s.remark)));
        auto* buttons = new OperatorGroupButton(s.id);
        buttons->removeSettingButton();
        connect(buttons, &OperatorGroupButton::modifyClicked, this, &SlaveTable::modifySlave);
        connect(buttons, &OperatorGroupButton::deleteClicked, this, &SlaveTable::deleteSlave);
        setCellWidget(row, 5, buttons);
    }
}

int SlaveTable::rowOf(int id) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* name = item(row, kNameColumn);
        if (name && name->data(Qt::UserRole).toInt() == id)
            return row;
    }
    return -1;
}

void SlaveTable::updateSlaveState(int id, int state)
{
    QString text;
    if (!stateText(state, &text))
        return;
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* name = item(row, kNameColumn);
        if (name && name->data(Qt::UserRole).toInt() == id)
            item(row, kStateColumn)->setText(text);
    }
}

void SlaveTable::deleteSlave(int id)
{
    // A refused delete leaves the row: the sub-station is still stored.
    if (!SlaveManage::getInstance()->deleteSlave(id)) {
        resource::tell(tr("The sub-station could not be deleted."));
        return;
    }
    const int row = rowOf(id);
    if (row >= 0)
        removeRow(row);
}

void SlaveTable::modifySlave(int id)
{
    SlaveManage* manager = SlaveManage::getInstance();
    manager->setCurrentSlaveId(2);
    manager->selectSlave(id);
    emit signalModify(id);
}

void SlaveTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    const int w = width();
    for (int c = 0; c < kColumns; ++c)
        setColumnWidth(c, (c == 0 || c == kStateColumn) ? w / 10 : w / 5);
}
