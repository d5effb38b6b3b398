#include "SlaveInfo.h"

#include "CCommon.h"
#include "DeviceNotice.h"
#include "DeviceRecords.h"
#include "SlaveManage.h"
#include "SlaveText.h"
#include "common/ResourcePrompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kLoginMessage = 401;
constexpr int kDecoderClass = 2;

} // namespace

SlaveInfo::SlaveInfo(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(300);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(150, 25, 159, 25);
    grid->setVerticalSpacing(15);
    grid->setHorizontalSpacing(5);
    const QStringList labels = {tr("Sub-station Name:"), tr("IP:"), tr("Port:"), tr("UserName:"), tr("PassWord:"),
                                tr("Remark:")};
    QList<QLineEdit*> fields;
    for (int row = 0; row < labels.size(); ++row) {
        auto* label = new QLabel(labels[row], this);
        label->setFixedSize(130, 22);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* field = new QLineEdit(this);
        field->setFixedSize(150, 22);
        field->setAlignment(Qt::AlignRight);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (row < 5)
            grid->addWidget(new QLabel(QStringLiteral("*"), this), row, 2);
        fields.append(field);
    }
    m_name = fields[0];
    m_ip = fields[1];
    m_port = fields[2];
    m_user = fields[3];
    m_password = fields[4];
    m_remark = fields[5];
    m_ip->setInputMask(QStringLiteral("000.000.000.000"));
    m_password->setEchoMode(QLineEdit::Password);
    // The record's fields hold 254 bytes; longer input is refused by the check, not cut.
    for (QLineEdit* f : fields)
        f->setMaxLength(slavetext::kMaxTextBytes);

    m_result = new QLabel(this);
    // Under the labels, right-aligned before the button: the form's column has no room for
    // "login successful!" beside the button, and a cut text reads as nothing.
    m_result->setFixedHeight(22);
    m_result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_result->setStyleSheet(QStringLiteral("color: #FF0000"));
    m_signIn = new QPushButton(tr("Signin device"), this);
    m_signIn->setFixedHeight(24);
    m_signIn->setMinimumWidth(80);
    grid->addWidget(m_result, 6, 0);
    grid->addWidget(m_signIn, 6, 1, Qt::AlignLeft);

    SlaveManage* manager = SlaveManage::getInstance();
    if (manager->getCurrentSlaveId() == 2) {
        SlaveRecord current;
        manager->getCurrentSlave(current);
        m_name->setText(slavetext::read(current.name));
        m_ip->setText(slavetext::read(current.ip));
        m_port->setText(QString::number(current.port));
        m_user->setText(slavetext::read(current.userName));
        m_password->setText(slavetext::read(current.passWd));
        m_remark->setText(slavetext::read(current.remark));
    }
    for (QLineEdit* f : fields)
        connect(f, &QLineEdit::textEdited, this, &SlaveInfo::onFieldEdited);
    connect(m_signIn, &QPushButton::clicked, this, &SlaveInfo::signIn);
    CCommon::GetInstance()->ConnectNoticeReceiver(this, &SlaveInfo::onLoginNotice);
}

bool SlaveInfo::isValidAddress(const QString& text, QString* normal)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    QStringList numbers;
    for (int i = 0; i < 4; ++i) {
        bool number = false;
        const int value = parts[i].toInt(&number, 10);
        if (!number || value < 0 || value > 255)
            return false;
        if (i == 0 && (value < 1 || value > 223))
            return false;
        numbers << QString::number(value);
    }
    if (normal)
        *normal = numbers.join(QLatin1Char('.'));
    return true;
}

bool SlaveInfo::checkInput(SlaveRecord& record)
{
    const QString name = m_name->text();
    const int nameBytes = slavetext::utf8Bytes(name);
    if (nameBytes < 1 || nameBytes > slavetext::kMaxTextBytes) {
        resource::tell(tr("Invalid name!"));
        return false;
    }
    bool number = false;
    int port = m_port->text().toInt(&number, 10);
    if (!number)
        port = 0;
    // The input mask lets "192.168.001.090" through; the device layer is given "192.168.1.90".
    QString ip;
    if (!isValidAddress(m_ip->text(), &ip)) {
        resource::tell(tr("Invalid IP!"));
        return false;
    }
    if (port < 1 || port > 65535) {
        resource::tell(tr("Invalid Port!"));
        return false;
    }
    const QString user = m_user->text();
    const int userBytes = slavetext::utf8Bytes(user);
    if (userBytes < 1 || userBytes > slavetext::kMaxTextBytes) {
        resource::tell(tr("Invalid user name!"));
        return false;
    }
    const QString password = m_password->text();
    if (slavetext::utf8Bytes(password) > slavetext::kMaxTextBytes) {
        resource::tell(tr("Invalid PassWord!"));
        return false;
    }
    const QString remark = m_remark->text();
    if (slavetext::utf8Bytes(remark) > slavetext::kMaxTextBytes) {
        resource::tell(tr("Remark is too long!"));
        return false;
    }
    slavetext::write(record.name, name);
    slavetext::write(record.ip, ip);
    record.port = port;
    slavetext::write(record.userName, user);
    slavetext::write(record.passWd, password);
    slavetext::write(record.remark, remark);
    SlaveManage* manager = SlaveManage::getInstance();
    if (manager->getCurrentSlaveId() == 1)
        record.id = manager->getMaxSlaveId() + 1;
    return true;
}

void SlaveInfo::signIn()
{
    SlaveManage* manager = SlaveManage::getInstance();
    SlaveRecord record;
    if (manager->getCurrentSlaveId() == 2)
        manager->getCurrentSlave(record);
    if (!checkInput(record))
        return;
    manager->setCurrentSlave(record);
    m_signInTried = true;
    m_result->clear();
    DeviceRecord device;
    device.deviceId = record.id;
    device.ip = slavetext::read(record.ip);
    device.port = record.port;
    device.user = slavetext::read(record.userName);
    device.passwd = slavetext::read(record.passWd);
    device.manufactory = 1;
    device.addingMode = 1;
    device.devclass = kDecoderClass;
    CCommon::GetInstance()->LoginDevice(device, true);
}

void SlaveInfo::onFieldEdited()
{
    m_result->clear();
    emit signalLoginOutdated();
}

void SlaveInfo::onLoginNotice(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice)
        return;
    notice->AddRef();
    SlaveRecord current;
    SlaveManage::getInstance()->getCurrentSlave(current);
    bool number = false;
    const int id = notice->strDevId.toInt(&number, 10);
    if (number && id == current.id) {
        if (notice->nMsgId == kLoginMessage && notice->nResult == 1) {
            m_result->setStyleSheet(QStringLiteral("color: #67c028"));
            m_result->setText(tr("login successful!"));
            emit signalLogin();
        } else {
            QString text;
            switch (notice->nResult) {
            case -9996: text = tr("Device is locked"); break;
            case -9998: text = tr("Wrong passwd"); break;
            case -9997:
            case -9930: text = tr("Timeout"); break;
            case -9995: text = tr("Join the blacklist"); break;
            case -9994: text = tr("System busy"); break;
            default: text = tr("Offline"); break;
            }
            m_result->setStyleSheet(QStringLiteral("color: #FF0000"));
            m_result->setText(text);
        }
    }
    notice->Release();
}
