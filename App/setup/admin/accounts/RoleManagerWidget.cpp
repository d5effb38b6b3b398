/*
 * Lists the roles in a table and runs their adding, editing and deleting. freshData is the one way
 * rows come into being: it empties the table, queries the database and stores a copy of each
 * record in m_rows under its row number. The button slots receive that row number, look up the
 * record and work on it, then call freshData so that table and map match the database again.
 * Editing and deleting also emit signalIsChange, while adding does not.
 */
#include "RoleManagerWidget.h"

#include "AccountTable.h"
#include "RoleAddWidget.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QTableWidget>

using SqlRecordText::text;

namespace {
constexpr int kDefaultRoleId = 1;
// Must match the place of the Operate header in translateLanguage. The column after it stays empty
// and is the fixed one from AccountTable::make.
constexpr int kOperateColumn = 2;
} // namespace

RoleManagerWidget::RoleManagerWidget(QWidget* parent) : QWidget(parent)
{
    resize(1012, 500);
    AccountTable::paintWhite(this);
    m_addButton = AccountTable::addButton(this);
    m_table = AccountTable::make(this, {QString(), QString(), QString(), QString()});
    AccountTable::layOut(this, m_addButton, m_table);
    // The dialog has to exist before translateLanguage, which passes the call on to it.
    m_dialog = new RoleAddWidget(this);
    m_dialog->hide();
    translateLanguage();
    connect(m_addButton, &QPushButton::clicked, this, &RoleManagerWidget::onClickedAddRole, Qt::QueuedConnection);
    connect(m_table, &QTableWidget::currentCellChanged, this, &RoleManagerWidget::onSelectedItem,
            Qt::QueuedConnection);
    freshData();
}

RoleManagerWidget::~RoleManagerWidget()
{
    qDeleteAll(m_rows);
}

void RoleManagerWidget::translateLanguage()
{
    m_table->setHorizontalHeaderLabels({tr("RoleName"), tr("Mark"), tr("Operate"), QString()});
    m_addButton->setText(tr("Add Role"));
    m_dialog->translateLanguage();
}

// Frees the records together with the rows they belong to. Pointers taken from m_rows or rowRecord
// are invalid afterwards.
void RoleManagerWidget::clearTable()
{
    m_table->clearContents();
    m_table->setRowCount(0);
    qDeleteAll(m_rows);
    m_rows.clear();
}

void RoleManagerWidget::freshData()
{
    clearTable();
    RoleRecord* roles = nullptr;
    int count = 0;
    SqlLogDatabase::instance()->queryRoles(RoleRecord(), &roles, &count);
    // The rows must exist before setItem can fill them. A negative count gives an empty table, and
    // the loop does not run.
    m_table->setRowCount(qMax(0, count));
    for (int r = 0; r < count; ++r) {
        // The map owns its own copy, because the queried array is freed at the end.
        m_rows.insert(r, new RoleRecord(roles[r]));
        m_table->setItem(r, 0, AccountTable::item(text(roles[r].name)));
        m_table->setItem(r, 1, AccountTable::item(text(roles[r].mark)));
        AccountTable::addOperateButtons(m_table, r, kOperateColumn, this, &RoleManagerWidget::modifySelectRow,
                                        &RoleManagerWidget::deleteSelectRow);
    }
    SqlLogDatabase::freeRoles(roles, count);
}

void RoleManagerWidget::onClickedAddRole()
{
    m_dialog->setRoleRecord(RoleRecord());
    if (m_dialog->exec() == QDialog::Accepted)
        freshData();
}

void RoleManagerWidget::modifySelectRow(int row)
{
    m_table->selectRow(row);
    // The click arrives queued, so the row may be gone by now; the lookup then gives null and
    // nothing happens.
    const RoleRecord* record = m_rows.value(row, nullptr);
    if (!record)
        return;
    // The dialog copies the record, so it does not matter that freshData deletes this one later.
    m_dialog->setRoleRecord(*record);
    if (m_dialog->exec() == QDialog::Accepted) {
        freshData();
        emit signalIsChange();
    }
}

void RoleManagerWidget::deleteSelectRow(int row)
{
    m_table->selectRow(row);
    const RoleRecord* record = m_rows.value(row, nullptr);
    if (!record)
        return;
    if (record->id == kDefaultRoleId) {
        ZMessageBox::showMessage(tr("Default role can't be deleted!"), ZMessageBox::Ok);
        return;
    }
    SqlLogDatabase* db = SqlLogDatabase::instance();
    // Looks for users whose role is this one. Only the count is used, and the array is freed
    // before the test.
    UserRecord holders;
    holders.role = record->id;
    UserRecord* users = nullptr;
    int count = 0;
    db->queryUsers(holders, &users, &count);
    SqlLogDatabase::freeUsers(users, count);
    if (count > 0) {
        ZMessageBox::showMessage(tr("Can't delete a role which holds a user accout!"), ZMessageBox::Ok);
        return;
    }
    if (ZMessageBox::showMessage(tr("Delete this role,reallly?"), ZMessageBox::Yes | ZMessageBox::No) !=
        ZMessageBox::Yes)
        return;
    RoleRecord filter;
    // The id is copied here because the record is deleted below, before the work is finished.
    filter.id = record->id;
    if (db->deleteRoles(filter)) {
        // The channel rights stored under the role go only after the role itself was deleted, so a
        // failed deletion leaves them in place.
        ChanRightRecord rights;
        rights.roleid = filter.id;
        db->deleteChanRights(rights);
        // This destroys what record points to, so record must not be used from here on.
        delete m_rows.take(row);
        ZMessageBox::showMessage(tr("Succeed to delete this role!"), ZMessageBox::Ok);
    }
    // Reloads after a failed deletion too, which brings the table back in line with the database.
    freshData();
    emit signalIsChange();
}

void RoleManagerWidget::onSelectedItem(int currentRow, int, int previousRow, int)
{
    AccountTable::whitenOperate(m_table, kOperateColumn, currentRow, previousRow);
}
