#pragma once

#include "AccountDialog.h"
#include "LogRecords.h"

class PermissionTree;
class QLabel;
class QLineEdit;
class ZPressButton;

// The dialog that adds or modifies one role: name, menu rights and a remark. Saving a
// modified role hands its rights to every user of the role.
class RoleAddWidget : public AccountDialog
{
    Q_OBJECT

public:
    RoleAddWidget(QWidget* parent = nullptr);
    ~RoleAddWidget() override;

    void setRoleRecord(const RoleRecord& record);
    const RoleRecord& roleRecord() const { return m_record; }
    int editMode() const { return m_editMode; }

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* markEdit() const { return m_markEdit; }
    PermissionTree* rightsTree() const { return m_rightsTree; }
    ZPressButton* saveButton() const { return m_saveButton; }

public slots:
    void translateLanguage();
    // The role's save.
    void onClickedSaveUser();
    void onClickedCancel();

private slots:
    void onSlotCheckText(const QString& text);

private:
    RoleRecord m_record;
    int m_editMode = 0;
    QLabel* m_fieldLabels[3] = {};
    QLineEdit* m_nameEdit = nullptr;
    PermissionTree* m_rightsTree = nullptr;
    QLineEdit* m_markEdit = nullptr;
    ZPressButton* m_saveButton = nullptr;
    ZPressButton* m_cancelButton = nullptr;
};
