#include "DeviceManage.h"

#include "Encoder.h"

#include <QVBoxLayout>

DeviceManage::DeviceManage(QWidget* parent) : QWidget(parent)
{
    resize(800, 600);
    m_encoder = new Encoder(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_encoder);
    connect(m_encoder, &Encoder::signalRegisterEnableEncoder, this, &DeviceManage::showBasicSetupDlg);
    m_encoder->setDeviceClass(1);
    show();
}

void DeviceManage::showBasicSetupDlg()
{
    emit signalRegisterEnableDevice();
}

void DeviceManage::showEncoder()
{
    m_encoder->show();
}
