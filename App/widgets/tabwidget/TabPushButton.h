#pragma once

#include <QPushButton>

// One tab of TabWidget; knows the stack index of its page.
class TabPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TabPushButton(QWidget* parent = nullptr);

    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index) { m_pageIndex = index; }

signals:
    void signalSelected(int pageIndex);

private:
    int m_pageIndex = -1;
};
