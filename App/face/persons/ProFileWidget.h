#pragma once

#include "FacePageFrame.h"

class BlackGuestWindow;
class FeatureRequests;
class GuestInfoWindow;
class QStackedWidget;
class ZTabTitle;

// The person profile page: the guest view and the blacklist view behind a two-tab switch,
// shown in the main window or as a frameless window of its own.
class ProFileWidget : public FacePageFrame
{
    Q_OBJECT

public:
    explicit ProFileWidget(QWidget* parent = nullptr);

    GuestInfoWindow* guestView() const { return m_guest; }
    BlackGuestWindow* blackView() const { return m_black; }
    ZTabTitle* tabTitle() const { return m_tabs; }
    QStackedWidget* views() const { return m_views; }
    FeatureRequests* featureRequests() const { return m_requests; }

protected:
    void paintBackground(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStackedWidget* m_views = nullptr;
    FeatureRequests* m_requests = nullptr;
    GuestInfoWindow* m_guest = nullptr;
    ZTabTitle* m_tabs = nullptr;
    BlackGuestWindow* m_black = nullptr;
};
