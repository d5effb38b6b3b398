#include "Encoder.h"

#include "Theme.h"
#include "devices/HasManageDeviceWidget.h"

#include <QPainter>
#include <QVBoxLayout>

Encoder::Encoder(QWidget* parent) : QWidget(parent)
{
    m_view = new HasManageDeviceWidget(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(1);
    column->addWidget(m_view);
    connect(m_view, &HasManageDeviceWidget::signalEnableNotice, this, &Encoder::showBasicSetupDlg);
}

void Encoder::setDeviceClass(int deviceClass)
{
    m_view->setDeviceClass(deviceClass);
}

void Encoder::showBasicSetupDlg()
{
    emit signalRegisterEnableEncoder();
}

void Encoder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->backColor());
}
