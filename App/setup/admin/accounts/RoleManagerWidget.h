#pragma once

#include "LogRecords.h"

#include <QMap>
#include <QWidget>

class QTableWidget;
class RoleAddWidget;
class ZPressButton;

// The "Role" page: every role with its remark; adds, modifies and deletes roles (never
// the default role nor one a user holds, always after a confirmation).
class RoleManagerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RoleManagerWidget(QWidget* parent = nullptr);
    ~RoleManagerWidget() override;

    QTableWidget* table() const { return m_table; }
    RoleAddWidget* dialog() const { return m_dialog; }
    ZPressButton* addButton() const { return m_addButton; }
    const RoleRecord* rowRecord(int row) const { return m_rows.value(row, nullptr); }

signals:
    // A role was modified or deleted (or a confirmed deletion was tried).
    void signalIsChange();

public slots:
    void freshData();
    void translateLanguage();
    void onClickedAddRole();
    void modifySelectRow(int row);
    void deleteSelectRow(int row);
    void onSelectedItem(int currentRow, int currentColumn, int previousRow, int previousColumn);

private:
    void clearTable();

    QTableWidget* m_table = nullptr;
    ZPressButton* m_addButton = nullptr;
    RoleAddWidget* m_dialog = nullptr;
    QMap<int, RoleRecord*> m_rows;
};
