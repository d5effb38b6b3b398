#pragma once

#include "frames/ShadowPop.h"

#include <QRect>

class LinkPtzVideoWidget;
class QLabel;
class QVBoxLayout;

// The PTZ link window: the linked PTZ channel live above, the wide channel live below. A
// rectangle drawn on the wide view is sent to the device, which turns its PTZ channel onto
// that area. Opened by the device panel's "PTZ Link"; deleted when closed.
class LinkPtzWidget : public ShadowPop
{
    Q_OBJECT

public:
    explicit LinkPtzWidget(QWidget* parent = nullptr);
    ~LinkPtzWidget() override;

    void openChannels(int deviceId, int wideChannel, int ptzChannel);

    QLabel* ptzView() const { return m_ptzView; }
    LinkPtzVideoWidget* wideView() const { return m_wideView; }

private slots:
    void slotPtzRect(QRect rc);

private:
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_ptzView = nullptr;
    LinkPtzVideoWidget* m_wideView = nullptr;
    int m_wideChannel = 0;
    int m_ptzChannel = 0;
    int m_deviceId = 0;
};
