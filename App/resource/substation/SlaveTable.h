#pragma once

#include <QTableWidget>

class ZHeaderView;

// The stored sub-stations, one row each, with the live login state the sub-station manager
// reports. Building it starts the manager's 20-second sign-in round.
class SlaveTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit SlaveTable(QWidget* parent = nullptr);

    // The State text of a reported value; false (text unused) for values the table does
    // not show, which leave the cell as it was.
    static bool stateText(int state, QString* text);
    // The row whose name cell holds the sub-station id; -1 when none.
    int rowOf(int id) const;

signals:
    // A row's modify button was pressed; the page opens the wizard on that sub-station.
    void signalModify(int id);

public slots:
    void refreshTable();
    void updateSlaveState(int id, int state);
    void deleteSlave(int id);
    void modifySlave(int id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initTable();

    ZHeaderView* m_header = nullptr;
};
