#pragma once

#include "substation/SubStationRecords.h"

#include <QWidget>

class SlaveSetUserTable;
class ZPressButton;

// Step 3 of the sub-station wizard: the sub-station's accounts and "Add User".
class SlaveSetUser : public QWidget
{
    Q_OBJECT

public:
    explicit SlaveSetUser(QWidget* parent = nullptr);

    SlaveSetUserTable* table() const { return m_table; }
    ZPressButton* addButton() const { return m_add; }

public slots:
    void onAddUserClicked();
    void addUser();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SlaveUserRecord m_edited;
    SlaveSetUserTable* m_table = nullptr;
    ZPressButton* m_add = nullptr;
};
