#pragma once

#include <QWidget>

class BottomWidget;
class PageTitleBar;
class QStackedWidget;
class QVBoxLayout;
class VisitorCtrlBar;
class VisitorLogingQueryWidget;
class VisitorRegisterWidget;

// The visitor page: the registration and visit-log tabs over the event-centre bottom bar,
// shown in the main window or as a frameless window of its own.
class VisitorSystemWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VisitorSystemWidget(QWidget* parent = nullptr);

    bool isStandalone() const { return m_standalone; }
    void enterStandalone();
    void leaveStandalone();
    bool isMaximised() const;

    VisitorCtrlBar* ctrlBar() const { return m_bar; }
    VisitorRegisterWidget* registerPage() const { return m_register; }
    VisitorLogingQueryWidget* logPage() const { return m_log; }
    BottomWidget* bottomBar() const { return m_bottom; }
    QStackedWidget* pages() const { return m_stack; }
    PageTitleBar* titleBar() const { return m_titleBar; }

signals:
    void returnToWidget();
    void closeWindow();

public slots:
    void showRegisterInOutPageSlot();
    void showRecordInOutPageSlot();
    void minAndMaxClicked();
    void closeClicked();
    void returnToParentSlot();
    void changeCurrentTimeSlot(int index);
    void onSlotChangedSkin(bool defaultSkin);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initConnections();
    void placeTitleBar(bool withIconAndTitle);

    bool m_standalone = false;
    PageTitleBar* m_titleBar = nullptr;
    VisitorCtrlBar* m_bar = nullptr;
    QStackedWidget* m_stack = nullptr;
    VisitorRegisterWidget* m_register = nullptr;
    VisitorLogingQueryWidget* m_log = nullptr;
    BottomWidget* m_bottom = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
