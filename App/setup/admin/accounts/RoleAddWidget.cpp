/*
 * Edits one role and writes it to the database. The caller first passes a record to setRoleRecord,
 * which fills the fields and picks add or edit mode by the id, and then runs the dialog. Saving
 * checks the name and the rights, builds a copy of m_record and replaces m_record only when the
 * write succeeded. A failed check leaves the dialog open with what was typed.
 */
#include "RoleAddWidget.h"

#include "AccountFields.h"
#include "AccountText.h"
#include "Utf8ByteLimit.h"
#include "PermissionTree.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using SqlRecordText::copy;
using SqlRecordText::text;

RoleAddWidget::RoleAddWidget(QWidget* parent) : AccountDialog(parent)
{
    setFixedSize(535, 412);
    setStyleSheet(AccountFields::dialogStyle());
    QGridLayout* grid = AccountFields::makeGrid(this);
    for (QLabel*& label : m_fieldLabels)
        label = new QLabel(this);
    m_nameEdit = new QLineEdit(this);
    // This limit counts UTF-16 units, while the validator counts bytes; for names in plain ASCII
    // the validator's 31 is reached first.
    m_nameEdit->setMaxLength(32);
    // The stored name holds 31 bytes: the field takes no more, so nothing is cut on save.
    m_nameEdit->setValidator(new Utf8ByteLimit(AccountText::kNameBytes, m_nameEdit));
    m_rightsTree = new PermissionTree(this, PermissionTree::RoleKind);
    m_markEdit = new QLineEdit(this);
    m_markEdit->setMaxLength(64);
    m_markEdit->setValidator(new Utf8ByteLimit(AccountText::kMarkBytes, m_markEdit));
    m_saveButton = AccountFields::button(this);
    m_cancelButton = AccountFields::button(this);

    grid->addWidget(m_fieldLabels[0], 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_nameEdit, 0, 1);
    grid->addWidget(AccountFields::requiredMark(this), 0, 2);
    grid->addWidget(m_fieldLabels[1], 1, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_rightsTree, 1, 1);
    grid->addWidget(m_fieldLabels[2], 2, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_markEdit, 2, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // The texts are set once all labels, buttons and the tree exist, since translateLanguage uses
    // them without a null test.
    translateLanguage();
    connect(m_saveButton, &QPushButton::clicked, this, &RoleAddWidget::onClickedSaveUser);
    connect(m_cancelButton, &QPushButton::clicked, this, &RoleAddWidget::onClickedCancel);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &RoleAddWidget::onSlotCheckText);
}

RoleAddWidget::~RoleAddWidget() = default;

void RoleAddWidget::translateLanguage()
{
    m_fieldLabels[0]->setText(tr("Role Name:"));
    m_fieldLabels[1]->setText(tr("User Right:"));
    m_fieldLabels[2]->setText(tr("Mark:"));
    m_saveButton->setText(tr("Save"));
    m_cancelButton->setText(tr("Cancel"));
    m_rightsTree->translateLanguage();
}

// An id above 0 means an existing role, anything else a new one. The record is copied, so the
// caller's may go away while the dialog is open. Setting the name emits textChanged and so runs
// onSlotCheckText as typing does.
void RoleAddWidget::setRoleRecord(const RoleRecord& record)
{
    m_rightsTree->deselectAll();
    m_editMode = record.id > 0 ? 1 : 0;
    titleLabel()->setText(m_editMode ? tr("Role Edit") : tr("Add Role"));
    m_record = record;
    m_nameEdit->setText(text(record.name));
    m_markEdit->setText(text(record.mark));
    m_rightsTree->setRights(record.right);
}

// clear emits textChanged again with an empty text; that passes the test, so the slot does not
// loop.
void RoleAddWidget::onSlotCheckText(const QString& typed)
{
    if (!AccountText::hasForbidden(typed))
        return;
    ZMessageBox::showMessage(tr("Can't contains special characters!"), ZMessageBox::Ok);
    m_nameEdit->clear();
}

void RoleAddWidget::onClickedSaveUser()
{
    // Text placed by setText is not stopped by the validator, so the byte limit is applied once
    // more here.
    const QString name = AccountText::cut(m_nameEdit->text(), AccountText::kNameBytes);
    if (name.isEmpty()) {
        ZMessageBox::showMessage(tr("Role's name can't be empty!"), ZMessageBox::Ok);
        return;
    }
    SqlLogDatabase* db = SqlLogDatabase::instance();
    // A name left unchanged is not looked up, because the search would find the very role being
    // edited.
    if (name != text(m_record.name) && db->hasRoleName(name)) {
        ZMessageBox::showMessage(tr("role exists already!"), ZMessageBox::Ok);
        return;
    }
    // Starting from m_record keeps the id and whatever else the dialog does not show.
    RoleRecord saved = m_record;
    saved.right = m_rightsTree->rights();
    // A role without rights is refused. In the user dialog role rights of 0 read as no role
    // chosen, and each click on its tree would be answered with a request to select one.
    if (saved.right == 0) {
        ZMessageBox::showMessage(tr("Role's privileges can't be empty!"), ZMessageBox::Ok);
        return;
    }
    copy(saved.name, name);
    copy(saved.mark, m_markEdit->text());
    // The users' rights are rewritten only after the role itself was updated, so a failed update
    // leaves them as they were.
    if (m_editMode == 1) {
        if (db->updateRole(saved)) {
            m_record = saved;
            // Every user of the role gets its rights; a logged-in one from his next login.
            db->updateUserRightByRole(saved.right, saved.id);
            ZMessageBox::showMessage(tr("Role modied successfully!"), ZMessageBox::Ok);
        }
    } else {
        RoleRecord filter;
        copy(filter.name, name);
        RoleRecord* roles = nullptr;
        int count = 0;
        // Only the number of matches is wanted, so the array goes back to freeRoles before the
        // count is tested and the early return cannot leak it.
        db->queryRoles(filter, &roles, &count);
        SqlLogDatabase::freeRoles(roles, count);
        if (count > 0) {
            ZMessageBox::showMessage(tr("role exists already!"), ZMessageBox::Ok);
            return;
        }
        if (db->addRole(&saved)) {
            m_record = saved;
            ZMessageBox::showMessage(tr("Succeed to add new role!"), ZMessageBox::Ok);
        }
    }
    // Accepted is the result on which RoleManagerWidget reloads its table.
    accept();
}

// m_record keeps its old content; the next setRoleRecord fills the fields again.
void RoleAddWidget::onClickedCancel()
{
    m_nameEdit->clear();
    m_markEdit->clear();
    reject();
}
