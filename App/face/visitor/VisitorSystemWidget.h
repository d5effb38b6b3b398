#pragma once

#include "FacePageFrame.h"

class BottomWidget;
class QStackedWidget;
class VisitorCtrlBar;
class VisitorLogingQueryWidget;
class VisitorRegisterWidget;

// The visitor page: the registration and visit-log tabs over the event-centre bottom bar,
// shown in the main window or as a frameless window of its own.
class VisitorSystemWidget : public FacePageFrame
{
    Q_OBJECT

public:
    explicit VisitorSystemWidget(QWidget* parent = nullptr);

    void enterStandalone() { setStandalone(true); }
    void leaveStandalone() { setStandalone(false); }

    VisitorCtrlBar* ctrlBar() const { return m_bar; }
    VisitorRegisterWidget* registerPage() const { return m_register; }
    VisitorLogingQueryWidget* logPage() const { return m_log; }
    BottomWidget* bottomBar() const { return m_bottom; }
    QStackedWidget* pages() const { return m_stack; }

public slots:
    void showRegisterInOutPageSlot();
    void showRecordInOutPageSlot();
    void changeCurrentTimeSlot(int index);

protected:
    void paintBackground(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void initConnections();

    VisitorCtrlBar* m_bar = nullptr;
    QStackedWidget* m_stack = nullptr;
    VisitorRegisterWidget* m_register = nullptr;
    VisitorLogingQueryWidget* m_log = nullptr;
    BottomWidget* m_bottom = nullptr;
};
