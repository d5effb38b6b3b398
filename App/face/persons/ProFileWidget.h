#pragma once

#include <QWidget>

class BlackGuestWindow;
class FeatureRequests;
class GuestInfoWindow;
class PageTitleBar;
class QStackedWidget;
class QVBoxLayout;
class ZTabTitle;

// The person profile page: the guest view and the blacklist view behind a two-tab switch,
// shown in the main window or as a frameless window of its own.
class ProFileWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProFileWidget(QWidget* parent = nullptr);

    bool isStandalone() const { return m_standalone; }
    void setStandalone(bool standalone);
    bool isMaximised() const;

    GuestInfoWindow* guestView() const { return m_guest; }
    BlackGuestWindow* blackView() const { return m_black; }
    ZTabTitle* tabTitle() const { return m_tabs; }
    QStackedWidget* views() const { return m_views; }
    PageTitleBar* titleBar() const { return m_titleBar; }
    FeatureRequests* featureRequests() const { return m_requests; }

signals:
    void closeWindow();
    void returnToWidget();

public slots:
    void minAndMaxClicked();
    void closeClicked();
    void returnToParentSlot();
    void onSlotChangedSkin(bool defaultSkin);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_standalone = false;
    QVBoxLayout* m_layout = nullptr;
    QStackedWidget* m_views = nullptr;
    FeatureRequests* m_requests = nullptr;
    GuestInfoWindow* m_guest = nullptr;
    ZTabTitle* m_tabs = nullptr;
    BlackGuestWindow* m_black = nullptr;
    PageTitleBar* m_titleBar = nullptr;
};
