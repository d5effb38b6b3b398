#pragma once

#include "visitor/VisitorRecords.h"

#include <QList>
#include <QTableWidget>

class Picwindow;

// The persons of one organisation (or of the blacklist, organisation -1), page by page,
// with a menu to delete a person or look at the person's photo.
class GuestTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit GuestTable(QWidget* parent = nullptr);

    void initTable();
    void showOrg(int orgId);
    void showBlackList();
    void showPage(bool reload);
    void nextPage();
    void prevPage();

    // Rows per page: (height - header height) / 40, at least 1.
    int rowsPerPage() const;
    int currentOrg() const { return m_org; }
    int currentPage() const { return m_page; }
    int personCount() const { return m_persons.size(); }

    // The menu's actions at a position in the viewport (tests call them directly).
    void deleteAt(const QPoint& pos);
    Picwindow* lookPicAt(const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void load(int org);
    void fill(int page);
    int personIdAt(const QPoint& pos);

    int m_org = -1;
    int m_page = 0;
    QList<PersonRecord> m_persons;
};
