#pragma once

#include "LogRecords.h"

#include <QMap>
#include <QWidget>

class QTableWidget;
class UserAddWidget;
class ZPressButton;

// The "User" page: every user with his role, status and remark; adds, modifies and
// deletes users (never the system manager, always after a confirmation).
class UserManagerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit UserManagerWidget(QWidget* parent = nullptr);
    ~UserManagerWidget() override;

    QTableWidget* table() const { return m_table; }
    UserAddWidget* dialog() const { return m_dialog; }
    ZPressButton* addButton() const { return m_addButton; }
    // The record behind a table row, null when there is none.
    const UserRecord* rowRecord(int row) const { return m_rows.value(row, nullptr); }

public slots:
    void freshData();
    void translateLanguage();
    void onClickedAddUser();
    void modifySelectRow(int row);
    void deleteSelectRow(int row);
    void onSelectedItem(int currentRow, int currentColumn, int previousRow, int previousColumn);

private:
    void clearTable();
    QString roleName(int roleId) const;

    QTableWidget* m_table = nullptr;
    ZPressButton* m_addButton = nullptr;
    UserAddWidget* m_dialog = nullptr;
    QMap<int, UserRecord*> m_rows;
};
