/*
 * Edits one user account and writes it to the database. The caller passes a record to
 * setUserRecord, which selects the role in the combo box and then shows the user's own rights. A
 * change of role reaches onIndexChanged, which gives the tree the rights of that role both as its
 * limit and as its ticks. Saving runs its checks in turn, limits the rights to the role's, hashes
 * a typed password and replaces m_record only after a successful write.
 */
#include "UserAddWidget.h"

#include "AccountFields.h"
#include "AccountText.h"
#include "Utf8ByteLimit.h"
#include "CCommon.h"
#include "PermissionTree.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

using SqlRecordText::copy;
using SqlRecordText::text;

UserAddWidget::UserAddWidget(QWidget* parent) : AccountDialog(parent)
{
    setFixedSize(520, 485);
    setStyleSheet(AccountFields::dialogStyle());
    QGridLayout* grid = AccountFields::makeGrid(this);
    for (QLabel*& label : m_fieldLabels)
        label = new QLabel(this);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setMaxLength(32);
    // The stored name holds 31 bytes: the field takes no more, so nothing is cut on save.
    m_nameEdit->setValidator(new Utf8ByteLimit(AccountText::kNameBytes, m_nameEdit));
    // The password has no byte validator, since what gets stored is the result of protectPassword
    // and not the typed text.
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setMaxLength(64);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_roleCombo = new QComboBox(this);
    m_roleCombo->setView(new QListView(m_roleCombo));
    m_multiplexCheck = new QCheckBox(this);
    // The box stays hidden and shares its grid cell with the mark of the role field. It still
    // carries the remix value from the loaded record to the saved one.
    m_multiplexCheck->hide();
    m_rightsTree = new PermissionTree(this, PermissionTree::UserKind);
    m_markEdit = new QLineEdit(this);
    m_markEdit->setMaxLength(64);
    m_markEdit->setValidator(new Utf8ByteLimit(AccountText::kMarkBytes, m_markEdit));
    m_saveButton = AccountFields::button(this);
    m_cancelButton = AccountFields::button(this);

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid->addWidget(m_fieldLabels[0], 0, 0, right);
    grid->addWidget(m_nameEdit, 0, 1);
    grid->addWidget(AccountFields::requiredMark(this), 0, 2);
    grid->addWidget(m_fieldLabels[1], 1, 0, right);
    grid->addWidget(m_passwordEdit, 1, 1);
    grid->addWidget(m_fieldLabels[2], 2, 0, right);
    grid->addWidget(m_roleCombo, 2, 1);
    grid->addWidget(AccountFields::requiredMark(this), 2, 2);
    grid->addWidget(m_multiplexCheck, 2, 2);
    grid->addWidget(m_fieldLabels[3], 3, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_rightsTree, 3, 1);
    grid->addWidget(m_fieldLabels[4], 4, 0, right);
    grid->addWidget(m_markEdit, 4, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    grid->addLayout(buttons, 5, 0, 1, 2);

    translateLanguage();
    connect(m_saveButton, &QPushButton::clicked, this, &UserAddWidget::onClickedSaveUser);
    connect(m_cancelButton, &QPushButton::clicked, this, &UserAddWidget::onClickedCancel);
    connect(m_roleCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &UserAddWidget::onIndexChanged);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &UserAddWidget::onSlotCheckText);
    connect(m_passwordEdit, &QLineEdit::textChanged, this, &UserAddWidget::onSlotCheckText);
    // Runs after the connections, so that adding the first entry already reaches onIndexChanged
    // and sets the tree to no role.
    refreshRoles();
}

UserAddWidget::~UserAddWidget() = default;

void UserAddWidget::translateLanguage()
{
    m_fieldLabels[0]->setText(tr("User Name:"));
    m_fieldLabels[1]->setText(tr("Password:"));
    m_fieldLabels[2]->setText(tr("Role:"));
    m_fieldLabels[3]->setText(tr("UserRight:"));
    m_fieldLabels[4]->setText(tr("Mark:"));
    m_multiplexCheck->setText(tr("Multiplex"));
    m_saveButton->setText(tr("Save"));
    m_cancelButton->setText(tr("Cancel"));
    m_rightsTree->translateLanguage();
}

// Entry 0 is the prompt and carries no id; the roles follow from index 1 with their id as item
// data. Clearing and refilling moves the current index to -1 and then to 0, and each move calls
// onIndexChanged, which empties the tree. Rights must therefore be set after this call, not before
// it.
void UserAddWidget::refreshRoles()
{
    m_roleCombo->clear();
    m_roleCombo->addItem(tr("Choose Role:"));
    RoleRecord* roles = nullptr;
    int count = 0;
    SqlLogDatabase::instance()->queryRoles(RoleRecord(), &roles, &count);
    for (int i = 0; i < count; ++i)
        m_roleCombo->addItem(text(roles[i].name), roles[i].id);
    SqlLogDatabase::freeRoles(roles, count);
}

// Reads the rights afresh from the database, and gives 0 when there is no id or no such role.
int UserAddWidget::roleRights(int roleId)
{
    if (roleId <= 0)
        return 0;
    RoleRecord filter;
    filter.id = roleId;
    RoleRecord* roles = nullptr;
    int count = 0;
    SqlLogDatabase::instance()->queryRoles(filter, &roles, &count);
    // The value is taken out before the array is freed.
    const int rights = count > 0 ? roles[0].right : 0;
    SqlLogDatabase::freeRoles(roles, count);
    return rights;
}

// The order counts: refreshRoles empties the tree, selecting the role ticks all its rights, and
// only the last step narrows them to the user's own. With a role of 0x000F and a user of 0x0003,
// the tree shows four ticks and then two.
void UserAddWidget::setUserRecord(const UserRecord& record)
{
    m_rightsTree->deselectAll();
    m_editMode = record.id > 0 ? 1 : 0;
    titleLabel()->setText(m_editMode ? tr("User Edit") : tr("Add User"));
    m_record = record;
    const QString name = text(record.name);
    m_nameEdit->setText(name);
    // The logged-in user cannot rename himself.
    m_nameEdit->setEnabled(name.isEmpty() || name != CCommon::GetInstance()->GetCurrentUserName());
    // The stored password is never shown. In edit mode a field left empty means that it stays as
    // it is.
    m_passwordEdit->clear();
    m_markEdit->setText(text(record.mark));
    // Only 1 counts as checked; any other value is saved as 0.
    m_multiplexCheck->setChecked(record.remix == 1);
    refreshRoles();
    // Starts behind the prompt. If the role no longer exists, the combo box stays at 0 and saving
    // asks for a role.
    for (int i = 1; i < m_roleCombo->count(); ++i) {
        if (m_roleCombo->itemData(i).toInt() == record.role) {
            m_roleCombo->setCurrentIndex(i);
            break;
        }
    }
    m_rightsTree->setRights(record.right);
}

// An index of 0 or -1 means no role: the tree is emptied and its limit becomes 0, but
// m_record.role is left alone, so a rebuild of the list does not overwrite it.
void UserAddWidget::onIndexChanged(int index)
{
    int rights = 0;
    if (index > 0) {
        m_record.role = m_roleCombo->itemData(index).toInt();
        rights = roleRights(m_record.role);
    }
    m_rightsTree->setRoleRights(rights);
    // Choosing a role ticks everything it holds; single rights can then be taken away.
    m_rightsTree->setRights(rights);
}

void UserAddWidget::onSlotCheckText(const QString& typed)
{
    if (!AccountText::hasForbidden(typed))
        return;
    ZMessageBox::showMessage(tr("Can't contains special characters!"), ZMessageBox::Ok);
    // One slot serves the name and the password field, and sender tells which of them to clear.
    // Called directly it finds no sender and clears nothing.
    if (auto* edit = qobject_cast<QLineEdit*>(sender()))
        edit->clear();
}

void UserAddWidget::onClickedSaveUser()
{
    // The validator does not stop text placed by setText, so the limit is applied again.
    const QString name = AccountText::cut(m_nameEdit->text(), AccountText::kNameBytes);
    if (name.isEmpty()) {
        ZMessageBox::showMessage(tr("Username can't be empty!"), ZMessageBox::Ok);
        return;
    }
    SqlLogDatabase* db = SqlLogDatabase::instance();
    // An unchanged name is skipped, because the lookup would find the user being edited.
    if (name != text(m_record.name) && db->hasUserName(name)) {
        ZMessageBox::showMessage(tr("user exists already!"), ZMessageBox::Ok);
        return;
    }
    // Index 0 is the prompt and -1 an empty list, so neither names a role.
    if (m_roleCombo->currentIndex() <= 0) {
        ZMessageBox::showMessage(tr("Role can't be empty!"), ZMessageBox::Ok);
        return;
    }
    // The dialog's record changes only once the write succeeded: an aborted or failed
    // save leaves nothing behind for the next one.
    UserRecord saved = m_record;
    // The tree accepts any mask through setRights, so the role's rights are read again for the
    // final limit: ticks of 0x000F under a role of 0x0003 are stored as 0x0003.
    copy(saved.name, name);
    saved.remix = m_multiplexCheck->isChecked() ? 1 : 0;
    saved.role = m_roleCombo->currentData().toInt();
    copy(saved.mark, m_markEdit->text());
    // Never more than the role holds, whatever the tree was made to show.
    saved.right = m_rightsTree->rights() & roleRights(saved.role);

    // For a new user the name is also queried together with the role. Only the count matters, and
    // the array is freed before the early return.
    if (m_editMode == 0) {
        UserRecord filter;
        copy(filter.name, name);
        filter.role = saved.role;
        UserRecord* users = nullptr;
        int count = 0;
        db->queryUsers(filter, &users, &count);
        SqlLogDatabase::freeUsers(users, count);
        if (count > 0) {
            ZMessageBox::showMessage(tr("user exists already!"), ZMessageBox::Ok);
            return;
        }
    }
    const QString typed = m_passwordEdit->text();
    // Stays true when no new password is wanted, so that an edit without one can still be written.
    bool hashed = true;
    // An edit with an empty field skips the hashing, and saved keeps the password copied from
    // m_record.
    if (m_editMode == 0 || !typed.isEmpty()) {
        const QString hash = SqlLogDatabase::protectPassword(typed);
        // An empty result counts as a failure: the write below is then not even tried, and the
        // failure message is shown.
        hashed = !hash.isEmpty();
        copy(saved.password, hash);
    }

    if (m_editMode == 1) {
        if (hashed && db->updateUser(saved)) {
            m_record = saved;
            // Runs only after the database took the change, and gets the rights already limited to
            // the role's.
            CCommon::GetInstance()->UpdateCurrentUserRights(text(saved.name), saved.right);
            ZMessageBox::showMessage(tr("user modified successfully!"), ZMessageBox::Ok);
        } else {
            ZMessageBox::showMessage(tr("Failed to update user!"), ZMessageBox::Ok);
        }
    } else {
        // The record goes in by pointer, and m_record takes it over as the call leaves it.
        if (hashed && db->addUser(&saved)) {
            m_record = saved;
            ZMessageBox::showMessage(tr("user added successfully!"), ZMessageBox::Ok);
        } else {
            ZMessageBox::showMessage(tr("Failed to add user, perhaps repeat!"), ZMessageBox::Ok);
        }
    }
    // Drops the typed password from the field once it has been used. From here the dialog closes
    // whether the write succeeded or failed, while the earlier checks return and leave it open.
    m_passwordEdit->clear();
    accept();
    hide();
}

void UserAddWidget::onClickedCancel()
{
    m_nameEdit->clear();
    // Going back to the prompt also empties the tree through onIndexChanged.
    m_roleCombo->setCurrentIndex(0);
    m_markEdit->clear();
    reject();
    hide();
}
