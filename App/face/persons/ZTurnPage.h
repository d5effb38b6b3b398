#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The person table's pager: "Pre" and "Next".
class ZTurnPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZTurnPage(QWidget* parent = nullptr);
    QPushButton* nextButton() const { return m_next; }
    QPushButton* preButton() const { return m_pre; }

signals:
    void signalTurnPage(int page);
    void signalNextPage();
    void signalPrePage();

private:
    QHBoxLayout* m_layout = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_pre = nullptr;
};
