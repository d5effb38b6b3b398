#pragma once
// The gate-guard page: the live tab and the query tab, inside the main window or in a
// window of its own with a title bar.
#include "frames/DropShadowWidget.h"

class GateGuardQuery;
class GateGuardRealtime;
class PushButton;
class QLabel;
class QVBoxLayout;
class TabWidget;

class GateGuardWidget : public DropShadowWidget
{
    Q_OBJECT

public:
    explicit GateGuardWidget(QWidget* parent = nullptr);

    bool isStandalone() const { return m_bStandalone; }
    void setStandalone(bool standalone);

    GateGuardRealtime* realtime() const { return m_realtime; }
    GateGuardQuery* query() const { return m_query; }
    TabWidget* tabs() const { return m_tabs; }

signals:
    void closeWindow();
    void returnToWidget();
    void minAndMaxWindow();

public slots:
    void closeClicked();
    void minAndMaxClicked();
    void returnToParentSlot();
    void changedSkinSlot(bool isDefault);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeTitleButtons();
    void resetMaximise();

    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    PushButton* m_close = nullptr;
    PushButton* m_max = nullptr;
    PushButton* m_return = nullptr;
    TabWidget* m_tabs = nullptr;
    GateGuardRealtime* m_realtime = nullptr;
    GateGuardQuery* m_query = nullptr;
    QVBoxLayout* m_layout = nullptr;
    bool m_bStandalone = false;
    bool m_bMaximized = false;
};
