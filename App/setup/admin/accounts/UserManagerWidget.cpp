/*
 * Shows the users as table rows and lets the operator add, modify or delete them through one
 * reused UserAddWidget. freshData is the centre: it empties the table, queries the users again and
 * keeps a heap copy of each record in m_rows under its row number. The row buttons hand that
 * number back to modifySelectRow and deleteSelectRow, which look the record up there. An accepted
 * dialog or a confirmed deletion ends in freshData again, so rows and map stay in step.
 */
#include "UserManagerWidget.h"

#include "AccountTable.h"
#include "CCommon.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "UserAddWidget.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QHeaderView>
#include <QTableWidget>

using SqlRecordText::text;

namespace {
// The user id that deleteSelectRow refuses to delete.
constexpr int kSystemManagerId = 1;
// Index of the "Operate" header in translateLanguage; moving that column means changing both.
constexpr int kOperateColumn = 4;
} // namespace

UserManagerWidget::UserManagerWidget(QWidget* parent) : QWidget(parent)
{
    resize(1012, 500);
    AccountTable::paintWhite(this);
    m_addButton = AccountTable::addButton(this);
    m_table = AccountTable::make(this, {QString(), QString(), QString(), QString(), QString(), QString()});
    AccountTable::layOut(this, m_addButton, m_table);
    m_dialog = new UserAddWidget(this);
    m_dialog->hide();
    translateLanguage();
    // Queued, so the modal dialog opens from the event loop after the button has finished handling
    // its click.
    connect(m_addButton, &QPushButton::clicked, this, &UserManagerWidget::onClickedAddUser, Qt::QueuedConnection);
    connect(m_table, &QTableWidget::currentCellChanged, this, &UserManagerWidget::onSelectedItem,
            Qt::QueuedConnection);
    freshData();
}

UserManagerWidget::~UserManagerWidget()
{
    qDeleteAll(m_rows);
}

void UserManagerWidget::translateLanguage()
{
    m_table->setHorizontalHeaderLabels({tr("UserName"), tr("Role"), tr("Status"), tr("Mark"), tr("Operate"), QString()});
    m_addButton->setText(tr("Add User"));
    m_dialog->translateLanguage();
}

// Frees the records, so a pointer obtained from rowRecord is dead after this, and therefore after
// every freshData.
void UserManagerWidget::clearTable()
{
    m_table->clearContents();
    m_table->setRowCount(0);
    qDeleteAll(m_rows);
    m_rows.clear();
}

// Asks the database for each call, once per user row. An id below 1 gives "Unknown" without a
// query, and so does an id whose role is not found.
QString UserManagerWidget::roleName(int roleId) const
{
    if (roleId < 1)
        return tr("Unknown");
    RoleRecord filter;
    filter.id = roleId;
    RoleRecord* roles = nullptr;
    int count = 0;
    SqlLogDatabase::instance()->queryRoles(filter, &roles, &count);
    const QString name = count > 0 ? text(roles[0].name) : tr("Unknown");
    SqlLogDatabase::freeRoles(roles, count);
    return name;
}

void UserManagerWidget::freshData()
{
    clearTable();
    UserRecord* users = nullptr;
    int count = 0;
    SqlLogDatabase::instance()->queryUsers(UserRecord(), &users, &count);
    if (count <= 0)
        return;
    // If this name is empty, every row reads offline.
    const QString current = CCommon::GetInstance()->GetCurrentUserName();
    m_table->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        // A copy of its own, because the queried array is freed at the end of this method while
        // the row buttons need the record later.
        m_rows.insert(r, new UserRecord(users[r]));
        const QString name = text(users[r].name);
        m_table->setItem(r, 0, AccountTable::item(name));
        m_table->setItem(r, 1, AccountTable::item(roleName(users[r].role)));
        // Whether the user is the one signed in to this program.
        m_table->setItem(r, 2, AccountTable::item(!current.isEmpty() && name == current ? tr("online") : tr("offline")));
        m_table->setItem(r, 3, AccountTable::item(text(users[r].mark)));
        AccountTable::addOperateButtons(m_table, r, kOperateColumn, this, &UserManagerWidget::modifySelectRow,
                                        &UserManagerWidget::deleteSelectRow);
    }
    SqlLogDatabase::freeUsers(users, count);
}

void UserManagerWidget::onClickedAddUser()
{
    // A blank record clears what the last use of the shared dialog left behind.
    m_dialog->setUserRecord(UserRecord());
    if (m_dialog->exec() == QDialog::Accepted)
        freshData();
}

void UserManagerWidget::modifySelectRow(int row)
{
    m_table->selectRow(row);
    const UserRecord* record = m_rows.value(row, nullptr);
    if (!record)
        return;
    m_dialog->setUserRecord(*record);
    if (m_dialog->exec() == QDialog::Accepted)
        freshData();
}

void UserManagerWidget::deleteSelectRow(int row)
{
    m_table->selectRow(row);
    const UserRecord* record = m_rows.value(row, nullptr);
    if (!record)
        return;
    if (record->id == kSystemManagerId) {
        ZMessageBox::showMessage(tr("System manager can't delete!"), ZMessageBox::Ok);
        return;
    }
    if (ZMessageBox::showMessage(tr("To delete this user, really?"), ZMessageBox::Yes | ZMessageBox::No) !=
        ZMessageBox::Yes)
        return;
    // The id is copied out here because record is freed below, before the method ends.
    UserRecord filter;
    filter.id = record->id;
    SqlLogDatabase* db = SqlLogDatabase::instance();
    if (db->deleteUsers(filter)) {
        // The channel rights stored under this user id go only after the user himself is deleted,
        // so a failed deletion leaves them in place.
        ChanRightRecord rights;
        rights.userid = filter.id;
        db->deleteChanRights(rights);
        // take removes the map entry along with the record; otherwise clearTable would free it a
        // second time.
        delete m_rows.take(row);
        ZMessageBox::showMessage(tr("Succeed to delete this user!"), ZMessageBox::Ok);
    }
    freshData();
}

void UserManagerWidget::onSelectedItem(int currentRow, int, int previousRow, int)
{
    AccountTable::whitenOperate(m_table, kOperateColumn, currentRow, previousRow);
}
