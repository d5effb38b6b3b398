#pragma once

#include <QWidget>

class FeatureRequests;
class GuestEditWindow;
class GuestTable;
class OrgTree;
class QLineEdit;
class QPushButton;
class ZTurnPage;

// The guest view of the person profile page: the organisation tree, the search row, the
// person table with its pager and "Add", which opens the person editor.
class GuestInfoWindow : public QWidget
{
    Q_OBJECT

public:
    GuestInfoWindow(FeatureRequests* requests, QWidget* parent = nullptr);

    OrgTree* orgTree() const { return m_tree; }
    GuestTable* table() const { return m_table; }
    ZTurnPage* turnPage() const { return m_turnPage; }
    QPushButton* addButton() const { return m_add; }
    // "Add": a new person editor (no parent), shown.
    GuestEditWindow* onAddClicked();

signals:
    void closeWindow();
    void returnToWidget();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FeatureRequests* m_requests;
    OrgTree* m_tree = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_genderEdit = nullptr;
    QLineEdit* m_idEdit = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_add = nullptr;
    GuestTable* m_table = nullptr;
    ZTurnPage* m_turnPage = nullptr;
};
