#include "AddGateGuard.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceNotice.h"
#include "GateGuardService.h"
#include "GlobalDataCenter.h"
#include "LocalAddresses.h"
#include "buttons/MyPushButton.h"
#include "busy/BusyWidget.h"
#include "common/DeviceStateText.h"
#include "common/ResourcePrompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr int kTrialDeviceId = 9999;
constexpr int kListenPort = 6000;
constexpr int kWaitMs = 15000;
} // namespace

AddGateGuard::AddGateGuard(QWidget* parent) : ResourcePop(parent)
{
    setFixedSize(400, 350);
    setTitle(tr("Add Device"));
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));
    auto field = [&](QWidget* w) {
        w->setFixedSize(180, 23);
        return w;
    };
    m_nameEdit = new QLineEdit(this);
    m_styleCombo = new QComboBox(this);
    m_styleCombo->addItem(tr("Gate Guard"));
    m_styleCombo->setEnabled(false);
    m_ipEdit = new QLineEdit(this);
    m_portEdit = new QLineEdit(this);
    m_portEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), m_portEdit));
    m_localIpCombo = new QComboBox(this);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_snEdit = new QLineEdit(this);
    m_snEdit->setReadOnly(true);
    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    const struct { const char* label; QWidget* field; bool required; } rows[] = {
        {QT_TR_NOOP("Device Name:"), m_nameEdit, true}, {QT_TR_NOOP("Device Style:"), m_styleCombo, true}, {QT_TR_NOOP("IP:"), m_ipEdit, true},
        {QT_TR_NOOP("Device Port:"), m_portEdit, true}, {QT_TR_NOOP("Local IP:"), m_localIpCombo, false}, {QT_TR_NOOP("Password:"), m_passwordEdit, true},
        {QT_TR_NOOP("SN Code:"), m_snEdit, false}};
    int r = 0;
    for (const auto& row : rows) {
        auto* label = new QLabel(tr(row.label), this);
        label->setFixedSize(110, 23);
        grid->addWidget(label, r, 0);
        grid->addWidget(field(row.field), r, 1);
        if (row.required) {
            auto* star = new QLabel(QStringLiteral("*"), this);
            star->setStyleSheet(QStringLiteral("color:#ff0000;"));
            grid->addWidget(star, r, 2);
        }
        ++r;
    }
    m_getInfo = new MyPushButton(tr("Get Device Info"), this);
    m_getInfo->setFixedSize(120, 23);
    grid->addWidget(m_getInfo, r, 1);
    m_saveAndAdd = new MyPushButton(tr("Save And Add"), this);
    m_saveAndAdd->setFixedSize(110, 23);
    m_save = new MyPushButton(tr("Save"), this);
    m_save->setFixedSize(65, 23);
    m_cancel = new MyPushButton(tr("Cancel"), this);
    m_cancel->setFixedSize(65, 23);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_saveAndAdd);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 50, 20, 10);
    column->addLayout(grid);
    column->addStretch(1);
    column->addSpacing(24);
    column->addLayout(buttons);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setFixedSize(400, 20);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setStyleSheet(QStringLiteral("QLabel{background:transparent;color:#ffffff;}"));
    m_statusLabel->hide();
    m_busy = new BusyWidget(this);
    m_busy->hide();
    fillLocalAddresses();
    resetForm();

    connect(m_getInfo, &QPushButton::clicked, this, &AddGateGuard::slotGetDeviceInfo);
    connect(m_save, &QPushButton::clicked, this, &AddGateGuard::slotSave);
    connect(m_cancel, &QPushButton::clicked, this, &AddGateGuard::slotCancel);
    connect(this, &ShadowPop::signalClose, this, &AddGateGuard::slotCancel);
    connect(m_saveAndAdd, &QPushButton::clicked, this, &AddGateGuard::slotSaveAndContinue);
    connect(m_busy, &BusyWidget::connectTimeout, this, &AddGateGuard::slotConnectTimeOut);
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &AddGateGuard::slotReceiveDeviceNotice);
}

void AddGateGuard::fillLocalAddresses()
{
    m_localIpCombo->clear();
    m_localIpCombo->addItems(localIpv4Addresses());
    QString configured;
    int port = 0;
    GlobalDataCenter::getInstance()->getGateListenAddress(configured, port);
    if (configured.isEmpty())
        return;
    if (m_localIpCombo->findText(configured) < 0)
        m_localIpCombo->insertItem(0, configured);
    m_localIpCombo->setCurrentIndex(m_localIpCombo->findText(configured));
}

void AddGateGuard::resizeEvent(QResizeEvent* event)
{
    ResourcePop::resizeEvent(event);
    m_statusLabel->move(0, height() - 30 - m_statusLabel->height());
    m_busy->move(width() / 2 - m_busy->width() / 2, height() / 2 - m_busy->height() / 2);
}

void AddGateGuard::resetForm()
{
    m_nameEdit->clear();
    m_ipEdit->clear();
    m_snEdit->clear();
    m_passwordEdit->clear();
    m_styleCombo->setCurrentIndex(0);
    m_portEdit->setText(QStringLiteral("8090"));
    showStatus(QString());
}

void AddGateGuard::setFieldsEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(m_nameEdit), static_cast<QWidget*>(m_ipEdit),
                       static_cast<QWidget*>(m_portEdit), static_cast<QWidget*>(m_localIpCombo),
                       static_cast<QWidget*>(m_snEdit), static_cast<QWidget*>(m_passwordEdit),
                       static_cast<QWidget*>(m_getInfo), static_cast<QWidget*>(m_saveAndAdd),
                       static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_cancel)})
        w->setEnabled(enabled);
}

void AddGateGuard::showStatus(const QString& text)
{
    m_statusLabel->setText(text);
    m_statusLabel->setVisible(!text.isEmpty());
}

void AddGateGuard::setMode(int mode, int deviceId)
{
    resetForm();
    m_mode = mode;
    if (mode != 2) {
        setTitle(tr("Add Device"));
        m_saveAndAdd->show();
        return;
    }
    setTitle(tr("Edit Device"));
    m_saveAndAdd->hide();
    m_original = DeviceRecord();
    CDevManager::GetInstance()->GetDeviceInfo(deviceId, m_original);
    m_nameEdit->setText(m_original.name);
    m_ipEdit->setText(m_original.ip);
    m_portEdit->setText(QString::number(m_original.port));
    m_snEdit->setText(m_original.seqNum);
    m_passwordEdit->setText(m_original.passwd);
}

bool AddGateGuard::validateAndFill()
{
    if (m_nameEdit->text().isEmpty() || m_ipEdit->text().isEmpty() || m_portEdit->text().isEmpty() ||
        m_passwordEdit->text().isEmpty()) {
        resource::tell(tr("Please complete the options with * !"), tr("Data is not complete"));
        return false;
    }
    m_record = DeviceRecord();
    m_record.name = m_nameEdit->text();
    m_record.devclass = m_deviceClass;
    m_record.ip = m_ipEdit->text();
    m_record.port = m_portEdit->text().toInt();
    m_record.seqNum = m_snEdit->text();
    m_record.passwd = m_passwordEdit->text();
    QMap<int, DeviceRecord> devices;
    CDevManager::GetInstance()->GetDeviceMap(devices);
    for (const DeviceRecord& other : devices) {
        const bool counts = m_mode == 1 || other.deviceId != m_original.deviceId;
        if (!counts)
            continue;
        if (other.name == m_record.name) {
            resource::tell(tr("The device name already exists,\n please input again !"), tr("Repeat device name"));
            m_record = DeviceRecord();
            return false;
        }
        if (other.ip == m_record.ip && other.port == m_record.port) {
            resource::tell(tr("The device has been added,\n please input again !"), tr("Repeat device"));
            m_record = DeviceRecord();
            return false;
        }
    }
    // On the configured address the listener keeps its configured port: a restart would
    // log every terminal out.
    const QString localIp = m_localIpCombo->currentText();
    QString configured;
    int configuredPort = 0;
    GlobalDataCenter::getInstance()->getGateListenAddress(configured, configuredPort);
    const int listenPort = localIp == configured && configuredPort > 0 ? configuredPort : kListenPort;
    GateGuardService* manager = GateGuardService::instance();
    if (!manager || !manager->initSdk(localIp, listenPort)) {
        resource::tell(tr("Init SDK Fail!"));
        return false;
    }
    return true;
}

void AddGateGuard::startOperation(int op)
{
    if (m_pending != 0 || !validateAndFill())
        return;
    m_pending = op;
    m_busy->show();
    m_busy->raise();
    m_busy->startBusy(kWaitMs);
    setFieldsEnabled(false);
    CDevManager* registry = CDevManager::GetInstance();
    if (op == 1) {
        m_record.deviceId = kTrialDeviceId;
        registry->AddDevice(m_record, false);
        return;
    }
    if (m_mode == 1) {
        m_record.deviceId = registry->GetNewDeviceId();
        m_record.loginState = 0;
        registry->AddDevice(m_record, true);
        return;
    }
    m_record.deviceId = m_original.deviceId;
    if (!registry->ModifyDevice(m_record))
        finish(true, 0, QString());
}

void AddGateGuard::slotGetDeviceInfo() { startOperation(1); }
void AddGateGuard::slotSave() { startOperation(2); }
void AddGateGuard::slotSaveAndContinue() { startOperation(3); }

void AddGateGuard::slotReceiveDeviceNotice(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice)
        return;
    notice->AddRef();
    handleNotice(*notice);
    notice->Release();
}

void AddGateGuard::handleNotice(const DEVICENOTICE& notice)
{
    if (m_pending == 0)
        return;
    const bool counts = (notice.nMsgId == 401 || notice.nMsgId == 402) &&
                        (notice.strDevId == QString::number(m_record.deviceId) ||
                         notice.strDevId == QString::number(kTrialDeviceId));
    if (counts)
        finish(true, notice.nResult, notice.strText);
}

void AddGateGuard::finish(bool byNotice, int result, const QString& text)
{
    if (m_pending == 0)
        return;
    m_busy->stopBusy();
    m_busy->hide();
    setFieldsEnabled(true);
    const int op = m_pending;
    m_pending = 0;
    if (op == 1) {
        if (!byNotice) {
            showStatus(tr("Timeout"));
        } else if (result == 1) {
            m_snEdit->setText(text);
            showStatus(tr("Get the device message successful!"));
            CCommon::GetInstance()->LogoutDevice(m_record.deviceId, m_deviceClass);
        } else {
            m_snEdit->clear();
            showStatus(resource::loginFailureText(result));
        }
        return;
    }
    resetForm();
    if (op == 2)
        hide();
}

void AddGateGuard::slotConnectTimeOut()
{
    finish(false, 0, QString());
}

void AddGateGuard::slotCancel()
{
    resetForm();
    hide();
}
