#pragma once

#include <QWidget>

class LayoutPushButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;

// The pager row of the face-record views: first, previous, page number, next, last, the
// per-page box, and "page %1 of %2, total %3". It keeps the page and page size; the view
// draws the items of a page when asked (drawPage).
class FacePager : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLastPage = 65535;

    // When the page box shows the page asked for, limited to the pages there are: at every
    // request, or only when that page is then drawn (a request for the page shown, not
    // forced, leaves the box as typed).
    enum class PageBoxEcho { EveryRequest, OnRedraw };

    // sizeValidated: the per-page box accepts 1 to 999 only.
    FacePager(bool sizeValidated, PageBoxEcho echo, QWidget* parent = nullptr);

    void setTotal(int total) { m_total = total; }
    int total() const { return m_total; }
    int currentPage() const { return m_currentPage; }
    int pageSize() const { return m_pageSize; }
    // Back to page 1 with "No Records" (the per-page box keeps its text).
    void reset();
    // Shows a page (limited to the pages there are): redraws unless it is the page shown
    // and force is false. Returns whether it redrew.
    bool showPage(int page, bool force);

    QHBoxLayout* row() const { return m_row; }
    QLineEdit* pageBox() const { return m_pageBox; }
    QLineEdit* sizeBox() const { return m_sizeBox; }
    QLabel* statusLabel() const { return m_status; }
    LayoutPushButton* button(int i) const { return m_buttons[i]; }

signals:
    // The items [first, end) of the page to draw, after the old page was cleared.
    void clearPage();
    void drawPage(int first, int end);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onClickedChangePage();

private:
    PageBoxEcho m_echo;
    int m_total = 0;
    int m_currentPage = 1;
    int m_pageSize = 16;
    LayoutPushButton* m_buttons[4] = {};
    QLineEdit* m_pageBox = nullptr;
    QLineEdit* m_sizeBox = nullptr;
    QLabel* m_status = nullptr;
    QHBoxLayout* m_row = nullptr;
};
