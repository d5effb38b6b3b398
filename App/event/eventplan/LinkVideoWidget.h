#pragma once

#include "EventPlanRecords.h"

#include <QWidget>

#include <functional>

class LinkVideoTable;
class QLabel;
class QLineEdit;
class SearchButton;
class ZPressButton;
class SelectLinkChannelWidget;

// The "Link Video" tab of an event: the linked channels of the current item with add,
// delete, search, a count and a hint while the list is empty.
class LinkVideoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LinkVideoWidget(QWidget* parent = nullptr);
    void loadItem(const EventPlanItemPtr& item);
    void resetItem();
    LinkVideoTable* table() const { return m_table; }
    QLabel* countLabel() const { return m_count; }
    QLineEdit* searchEdit() const { return m_search; }
    SearchButton* searchButton() const { return m_searchButton; }
    bool emptyHintShown() const;
    // Runs the picker modally; tests answer it through this hook.
    using PickerRunner = std::function<int(SelectLinkChannelWidget*)>;
#ifdef ORVANE_TEST_HOOKS
    static void setPickerRunner(PickerRunner runner);
#endif

public slots:
    void SlotAddLink();
    void SlotDelLink();
    void SlotSetNumber();
    void searchSlot(bool searching);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showEmptyHint(bool show);

    ZPressButton* m_add = nullptr;
    ZPressButton* m_delete = nullptr;
    QLineEdit* m_search = nullptr;
    SearchButton* m_searchButton = nullptr;
    QLabel* m_count = nullptr;
    LinkVideoTable* m_table = nullptr;
    QLabel* m_hintPicture = nullptr;
    QLabel* m_hintText = nullptr;
};
