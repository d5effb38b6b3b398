#pragma once

#include <QWidget>

class FeatureRequests;
class GuestEditWindow;
class GuestTable;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The blacklist view: the persons whose organisation is -1 (first page only) and "Add",
// which opens the person editor in blacklist mode.
class BlackGuestWindow : public QWidget
{
    Q_OBJECT

public:
    BlackGuestWindow(FeatureRequests* requests, QWidget* parent = nullptr);

    GuestTable* table() const { return m_table; }
    QPushButton* addButton() const { return m_add; }
    GuestEditWindow* onAddClicked();

public slots:
    void initblack();

private:
    FeatureRequests* m_requests;
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_row = nullptr;
    QPushButton* m_add = nullptr;
    GuestTable* m_table = nullptr;
};
