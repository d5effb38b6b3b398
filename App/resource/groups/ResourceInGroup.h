#pragma once

#include <QWidget>

class GroupManageTable;
class QLabel;
class QLineEdit;
class QStackedWidget;
class SearchButton;

// The right half of the group tab: the selected group's channels with a text filter, or
// the empty page while no group is selected.
class ResourceInGroup : public QWidget
{
    Q_OBJECT
public:
    explicit ResourceInGroup(QWidget* parent = nullptr);

    void resetView();
    GroupManageTable* table() const { return m_table; }
    QLabel* countLabel() const { return m_countLabel; }
    QLineEdit* searchEdit() const { return m_searchEdit; }
    SearchButton* searchButton() const { return m_searchButton; }
    bool showsTable() const;

public slots:
    void slotSelectGroupId(int groupId);
    void searchSlot(bool flag);
    void slotRecountDevNum(int count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_searchEdit = nullptr;
    SearchButton* m_searchButton = nullptr;
    QLabel* m_countLabel = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_emptyPage = nullptr;
    GroupManageTable* m_table = nullptr;
};
