#pragma once

#include "substation/SubStationRecords.h"

#include <QTableWidget>

// The accounts of the sub-station being edited: number, name, remark and the row buttons.
// Passwords are never shown.
class SlaveSetUserTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit SlaveSetUserTable(QWidget* parent = nullptr);

    void addUserRow(const QString& name, const QString& remark, int id);
    // The row of the user id; -1 when none.
    int rowOf(int id) const;

public slots:
    void deleteUser(int id);
    void modifyUser(int id);

private:
    void onModifiedSaved();

    SlaveUserRecord m_edited;
};
