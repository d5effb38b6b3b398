#include "PtzOperateWidget.h"

#include "CCommon.h"
#include "PointPatroWidget.h"
#include "PresetPointWidget.h"
#include "PtzBasicWidget.h"
#include "PtzLineScanWidget.h"
#include "TrackLocusWidget.h"
#include "PtzResources.h"
#include "Theme.h"
#include "iisQuarrowTaskPanelScheme.h"
#include "iisTaskBox.h"
#include "iisTaskPanel.h"
#include "picturebuttons/PushButton.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QPainter>

namespace {
QString rgbSheet(const QColor& c)
{
    return QStringLiteral("background-color:rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The shared default scheme is released once, when the application ends, never by the
// first of the four pages' panels to go.
void releaseSchemeAtExit()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] { iisQuarrowTaskPanelScheme::unInstance(); });
}
} // namespace

PtzOperateWidget::PtzOperateWidget(QWidget* parent) : QWidget(parent)
{
    liveview::ensurePtzResources();
    Theme* theme = Theme::instance();
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_basic = new PtzBasicWidget(this);
    m_taskPanel = new iisTaskPanel(this);
    m_preset = new PresetPointWidget(this);
    m_cruise = new PointPatroWidget(this);
    m_lineScan = new PtzLineScanWidget(this);
    m_lineScan->setFixedHeight(55);
    m_track = new TrackLocusWidget(this);
    m_mouse = new PushButton(this);
    m_mouse->setPicName(QStringLiteral(":/ptz/mouse"));
    m_mouse->setCheckable(true);
    m_mouse->setToolTip(tr("virtual mouse"));
    m_mouse->setFixedSize(QPixmap(QStringLiteral(":/ptz/mouse")).size());

    const QString content = rgbSheet(theme->contentColor());
    for (QWidget* w : {static_cast<QWidget*>(m_preset), static_cast<QWidget*>(m_cruise), static_cast<QWidget*>(m_lineScan), static_cast<QWidget*>(m_track)})
        w->setStyleSheet(content);
    m_preset->setCruisePanel(m_cruise);

    const char* titles[] = {QT_TR_NOOP("Preset Point"), QT_TR_NOOP("Point Patrol"), QT_TR_NOOP("Linear Scan"),
                            QT_TR_NOOP("Track Locus"), QT_TR_NOOP("Mouse Simulate")};
    QList<iisTaskBox*> boxes;
    for (const char* title : titles) {
        auto* box = new iisTaskBox(tr(title), true, m_taskPanel);
        box->setHeaderStyleSheet(rgbSheet(theme->labelBgColor()));
        m_taskPanel->addWidget(box);
        boxes.append(box);
    }
    m_taskPanel->addStretch(1);
    m_taskPanel->setFixedWidth(200);

    iisTaskPanelScheme* scheme = iisQuarrowTaskPanelScheme::defaultScheme();
    releaseSchemeAtExit();
    scheme->headerBorder = QPen(theme->labelBgColor());
    scheme->groupBorder = QPen(theme->labelBgColor());
    scheme->headerText = scheme->headerTextOver = QColor(QStringLiteral("#ffffff"));
    scheme->foldButton = scheme->foldButtonOver = QColor(QStringLiteral("#ffffff"));
    scheme->panelBackground = QBrush(theme->backColor(), Qt::SolidPattern);
    scheme->headerBackground = QBrush(theme->labelBgColor(), Qt::SolidPattern);
    scheme->groupBackground = QBrush(theme->labelBgColor(), Qt::SolidPattern);
    m_taskPanel->setScheme(scheme);

    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->foldMe(i != 0);
    boxes[0]->groupLayout()->addWidget(m_preset);
    boxes[1]->groupLayout()->addWidget(m_cruise);
    boxes[2]->groupLayout()->addWidget(m_lineScan);
    boxes[3]->groupLayout()->addWidget(m_track);
    boxes[4]->groupLayout()->addWidget(m_mouse, 0, Qt::AlignTop | Qt::AlignHCenter);

    m_mainLayout->addSpacing(5);
    m_mainLayout->addWidget(m_basic, 0, Qt::AlignHCenter);
    m_mainLayout->addSpacing(5);
    m_mainLayout->addWidget(m_taskPanel, 0, Qt::AlignHCenter);
    m_mainLayout->addStretch();

    m_cruise->setControlsEnabled(true);
    connect(this, &PtzOperateWidget::presetPointMsg, this, &PtzOperateWidget::presetPointMsgSlot);
    // The picture button reports clicks only; the toggle keeps its held state itself.
    connect(m_mouse, &QPushButton::clicked, this, [this] {
        m_mouse->setChecked(!m_mouse->isChecked());
        emit showPTZ(m_mouse->isChecked());
    });
}

PtzOperateWidget::~PtzOperateWidget() = default;

QList<iisTaskBox*> PtzOperateWidget::boxes() const { return m_taskPanel->findChildren<iisTaskBox*>(); }

void PtzOperateWidget::setPageIndex(int n)
{
    m_pageIndex = n;
    m_basic->setSpeedKind(n);
}

void PtzOperateWidget::presetPointMsgSlot(int channelId)
{
    if (channelId < 1) {
        m_deviceId = 0;
        m_channel = 0;
        m_preset->setChannel(0, 0);
        return;
    }
    int deviceId = 0, channel = 0, type = 0;
    CCommon::SplitChannelKey(channelId, deviceId, channel, type);
    m_deviceId = deviceId;
    m_channel = channel;
    m_basic->setChannel(deviceId, channel);
    m_preset->setChannel(deviceId, channel);
    m_cruise->setChannel(deviceId, channel, channelId);
    m_lineScan->setChannel(deviceId, channel);
    m_track->setChannel(deviceId, channel);
}

void PtzOperateWidget::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::instance()->backColor());
    QWidget::paintEvent(event);
}
