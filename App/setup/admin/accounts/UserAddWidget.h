#pragma once

#include "AccountDialog.h"
#include "LogRecords.h"

class PermissionTree;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class ZPressButton;

// The dialog that adds or modifies one user: name, password, role, his own menu rights
// (never more than the role's) and a remark. Ends accepted once a write was attempted.
class UserAddWidget : public AccountDialog
{
    Q_OBJECT

public:
    UserAddWidget(QWidget* parent = nullptr);
    ~UserAddWidget() override;

    void setUserRecord(const UserRecord& record);
    const UserRecord& userRecord() const { return m_record; }
    int editMode() const { return m_editMode; }

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QLineEdit* markEdit() const { return m_markEdit; }
    QComboBox* roleCombo() const { return m_roleCombo; }
    PermissionTree* rightsTree() const { return m_rightsTree; }
    ZPressButton* saveButton() const { return m_saveButton; }
    ZPressButton* cancelButton() const { return m_cancelButton; }

public slots:
    void translateLanguage();
    void onClickedSaveUser();
    void onClickedCancel();
    void onIndexChanged(int index);

private slots:
    void onSlotCheckText(const QString& text);

private:
    void refreshRoles();
    // The rights of a stored role, 0 when there is none.
    static int roleRights(int roleId);

    UserRecord m_record;
    int m_editMode = 0;
    QLabel* m_fieldLabels[5] = {};
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QComboBox* m_roleCombo = nullptr;
    QCheckBox* m_multiplexCheck = nullptr;
    PermissionTree* m_rightsTree = nullptr;
    QLineEdit* m_markEdit = nullptr;
    ZPressButton* m_saveButton = nullptr;
    ZPressButton* m_cancelButton = nullptr;
};
