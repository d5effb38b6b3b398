#include "SlaveSetUserTable.h"

#include "SlaveManage.h"
#include "SlaveSetAddUserWidget.h"
#include "SlaveText.h"
#include "Theme.h"
#include "tablecells/OperatorGroupButton.h"

#include <QHeaderView>

namespace {

constexpr int kNameColumn = 1;
constexpr int kRemarkColumn = 2;
constexpr int kButtonColumn = 3;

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

SlaveSetUserTable::SlaveSetUserTable(QWidget* parent) : QTableWidget(parent)
{
    m_edited.id = -1;
    m_edited.pid = -1;
    setColumnCount(4);
    setHorizontalHeaderLabels({tr("Number"), tr("UserName"), tr("Remark"), tr("Operate")});
    const int widths[] = {104, 104, 104, 106};
    for (int c = 0; c < 4; ++c)
        setColumnWidth(c, widths[c]);
    setShowGrid(false);
    verticalHeader()->setVisible(false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const Theme* theme = Theme::instance();
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background:%1;color:#ffffff;border:none;height:35px;}")
            .arg(rgb(theme->labelBgColor())));
    setStyleSheet(QStringLiteral("QTableWidget{background:%1;color:#ffffff;border:none;}"
                                 "QTableWidget::item:selected{background:%2;}"
                                 "QScrollBar:vertical{width:12px;background:#ffffff;}"
                                 "QScrollBar::handle:vertical{background:#cdcdcd;border-radius:3px;}")
                      .arg(rgb(theme->backColor()), rgb(theme->selectedColor())));
    SlaveManage* manager = SlaveManage::getInstance();
    if (manager->getCurrentSlaveId() == 2) {
        QList<SlaveUserRecord> users;
        manager->getSlaveUsers(users);
        for (const SlaveUserRecord& u : users)
            addUserRow(slavetext::read(u.name), slavetext::read(u.remark), u.id);
    }
}

void SlaveSetUserTable::addUserRow(const QString& name, const QString& remark, int id)
{
    const int row = rowCount();
    insertRow(row);
    setRowHeight(row, 40);
    setItem(row, 0, centred(QString::number(row + 1)));
    QTableWidgetItem* nameItem = centred(name);
    nameItem->setData(Qt::UserRole, id);
    setItem(row, kNameColumn, nameItem);
    setItem(row, kRemarkColumn, centred(remark));
    auto* buttons = new OperatorGroupButton(id);
    buttons->removeSettingButton();
    connect(buttons, &OperatorGroupButton::modifyClicked, this, &SlaveSetUserTable::modifyUser);
    connect(buttons, &OperatorGroupButton::deleteClicked, this, &SlaveSetUserTable::deleteUser);
    setCellWidget(row, kButtonColumn, buttons);
}

int SlaveSetUserTable::rowOf(int id) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* name = item(row, kNameColumn);
        if (name && name->data(Qt::UserRole).toInt() == id)
            return row;
    }
    return -1;
}

void SlaveSetUserTable::deleteUser(int id)
{
    SlaveManage::getInstance()->removeSlaveUser(id);
    const int row = rowOf(id);
    if (row >= 0)
        removeRow(row);
}

void SlaveSetUserTable::modifyUser(int id)
{
    m_edited = SlaveUserRecord();
    m_edited.id = -1;
    m_edited.pid = -1;
    SlaveManage::getInstance()->getSlaveUser(m_edited, id);
    auto* dialog = new SlaveSetAddUserWidget();
    dialog->setUserRecord(&m_edited);
    connect(dialog, &SlaveSetAddUserWidget::signalSave, this, &SlaveSetUserTable::onModifiedSaved);
    // The dialog writes into this table's record; it does not outlive the table.
    connect(this, &QObject::destroyed, dialog, &QWidget::close);
    dialog->show();
}

void SlaveSetUserTable::onModifiedSaved()
{
    SlaveManage::getInstance()->findSlaveUser(m_edited);
    const int row = rowOf(m_edited.id);
    if (row < 0)
        return;
    item(row, kNameColumn)->setText(slavetext::read(m_edited.name));
    item(row, kRemarkColumn)->setText(slavetext::read(m_edited.remark));
}
