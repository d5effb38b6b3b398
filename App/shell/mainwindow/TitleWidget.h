#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;
class ToolButton;

// The main window's title bar: the program title, one tab per open page, the user and
// lock buttons and the window buttons. It reports the operator's choices by signals and
// opens no page and checks no right itself; the main window tells it which tabs exist.
class TitleWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TitleWidget(QWidget* parent = nullptr);

    // Opens the page's tab (when missing) and selects it.
    void openTab(int code, const QString& text, bool closable);
    void removeTab(int code);
    void selectTab(int code);
    QList<int> openCodes() const;
    int selectedCode() const { return m_selected; }
    void setUserName(const QString& name);
    ToolButton* tabButton(int code) const;

signals:
    void tabClicked(int code);
    void tabCloseClicked(int code);
    void tabDragOut(int code);
    void userClicked();
    void lockClicked();
    void helpClicked();
    void minClicked();
    void maxClicked();
    void closeClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Tab
    {
        int code;
        ToolButton* button;
    };

    QLabel* m_title = nullptr;
    QHBoxLayout* m_tabRow = nullptr;
    QList<Tab> m_tabs;
    QToolButton* m_user = nullptr;
    int m_selected = 0;
};
