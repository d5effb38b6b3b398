#include "RegisterWidget.h"

#include "CCommon.h"
#include "GlobalDataCenter.h"
#include "RegisterServerKeys.h"
#include "SetupLook.h"
#include "SetupPrompt.h"
#include "Theme.h"
#include "picturebuttons/SwitchButton.h"
#include "picturebuttons/ZPressButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPainter>
#include <QSettings>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultPort = 9500;

} // namespace

QStringList RegisterWidget::localAddresses()
{
    // The interfaces' own addresses: a lookup of the host name gives 127.0.1.1 on Debian.
    QStringList out;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !out.contains(address.toString()))
            out.append(address.toString());
    }
    return out;
}

RegisterWidget::RegisterWidget(QWidget* parent) : QWidget(parent)
{
    auto* enableLabel = new QLabel(tr("Enable"), this);
    auto* addressLabel = new QLabel(tr("Server Address"), this);
    auto* portLabel = new QLabel(tr("Server Port"), this);
    m_switch = new SwitchButton(this);
    m_address = new QComboBox(this);
    m_address->setEditable(true);
    m_address->setInsertPolicy(QComboBox::NoInsert);
    m_address->setFixedHeight(25);
    m_address->setMinimumWidth(200);
    m_port = new QLineEdit(this);
    m_port->setFixedHeight(25);
    m_reset = SetupLook::makeButton(tr("Reset"), this);
    m_save = SetupLook::makeButton(tr("Save"), this);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(15);
    grid->addWidget(enableLabel, 0, 0);
    grid->addWidget(m_switch, 0, 1, Qt::AlignLeft);
    grid->addWidget(addressLabel, 1, 0);
    grid->addWidget(m_address, 1, 1);
    grid->addWidget(portLabel, 2, 0);
    grid->addWidget(m_port, 2, 1);
    SetupLook::layOutPage(this, grid, m_reset, m_save, 30);

    m_address->addItem(QStringLiteral("ALL"));
    m_addresses = localAddresses();
    m_address->addItems(m_addresses);

    QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
    int port = settings.value(QString::fromLatin1(RegisterServerKeys::registerWidgetPort), 0).toInt();
    if (port <= 0)
        port = kDefaultPort;
    m_port->setText(QString::number(port));
    m_listenAddress = settings.value(QString::fromLatin1(RegisterServerKeys::registerWidgetIPState)).toString();
    if (m_listenAddress.isEmpty())
        m_listenAddress = QStringLiteral("0.0.0.0");
    m_enabled = settings.value(QString::fromLatin1(RegisterServerKeys::registerWidgetEnable), false).toBool();
    m_switch->setSwitchState(m_enabled);
    const int index = m_address->findText(m_listenAddress, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_address->setCurrentIndex(index >= 0 ? index : 0);
    if (m_enabled)
        CCommon::GetInstance()->StartRegisterServer(m_listenAddress, port);

    connect(m_switch, &SwitchButton::signalturnOn, this, &RegisterWidget::onSlotRegisterZSwitchOn);
    connect(m_switch, &SwitchButton::signalturnOff, this, &RegisterWidget::onSlotRegisterZSwitchOff);
    connect(m_address, &QComboBox::currentTextChanged, this, &RegisterWidget::onSlotRegisterZSwitchEnable);
    connect(m_port, &QLineEdit::textChanged, this, &RegisterWidget::onSlotRegisterWidgetPort);
    connect(m_reset, &QPushButton::clicked, this, &RegisterWidget::onSlotReset);
    connect(m_save, &QPushButton::clicked, this, &RegisterWidget::onSlotSave);
    connect(CCommon::GetInstance(), &CCommon::signalSetRegisterResponse, this,
            &RegisterWidget::onSlotSetRegisterResponse);
}

void RegisterWidget::onSlotRegisterZSwitchOn()
{
    m_enabled = true;
}

void RegisterWidget::onSlotRegisterZSwitchOff()
{
    m_enabled = false;
}

void RegisterWidget::onSlotRegisterZSwitchEnable(const QString& text)
{
    m_listenAddress = text == QLatin1String("ALL") ? QStringLiteral("0.0.0.0") : text;
}

void RegisterWidget::onSlotRegisterWidgetPort(const QString& text)
{
    if (!m_port->validator())
        m_port->setValidator(new QIntValidator(1, 65535, m_port));
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (ok && value > 65535)
        m_port->setText(QStringLiteral("65535"));
    else if (!ok || value <= 0)
        m_port->setText(QStringLiteral("1"));
}

void RegisterWidget::onSlotReset()
{
    m_port->setText(QString::number(kDefaultPort));
    {
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        settings.setValue(QString::fromLatin1(RegisterServerKeys::registerWidgetIPState), QStringLiteral("0.0.0.0"));
        settings.setValue(QString::fromLatin1(RegisterServerKeys::registerWidgetPort), QString::number(kDefaultPort));
        settings.setValue(QString::fromLatin1(RegisterServerKeys::registerWidgetEnable), 0);
    }
    m_enabled = false;
    CCommon::GetInstance()->StopRegisterServer();
    m_switch->setSwitchState(false);
    SetupPrompt::notice(tr("Reset Success!"));
}

void RegisterWidget::onSlotSave()
{
    const int port = m_port->text().toInt();
    m_awaiting = true;
    {
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        settings.setValue(QString::fromLatin1(RegisterServerKeys::registerWidgetPort), m_port->text());
        settings.setValue(QString::fromLatin1(RegisterServerKeys::registerWidgetIPState), m_listenAddress);
        settings.setValue(QString::fromLatin1(RegisterServerKeys::registerWidgetEnable), m_enabled);
    }
    if (m_enabled)
        CCommon::GetInstance()->StartRegisterServer(m_listenAddress, port);
    else
        CCommon::GetInstance()->StopRegisterServer();
}

void RegisterWidget::onSlotSetRegisterResponse(int operation, int result)
{
    if (!m_awaiting)
        return;
    // Cleared first, so an answer arriving while the notice is open is not shown twice.
    m_awaiting = false;
    if (operation == 0)
        SetupPrompt::notice(result == 0 ? tr("Start register success!") : tr("Start register fail!"));
    else
        SetupPrompt::notice(result == 0 ? tr("Stop register success!") : tr("Stop register fail!"));
}

void RegisterWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
    QWidget::paintEvent(event);
}
