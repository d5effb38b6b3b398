#include "AddDevicePage.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceNotice.h"
#include "Theme.h"
#include "busy/BusyWidget.h"
#include "common/ResourcePrompt.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr int kWaitMs = 15000;
const char* const kIpv4Pattern =
    "((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)";

QString defaultPortOf(int code)
{
    switch (code) {
    case 1:
    case 2: return QStringLiteral("37777");
    case 3: return QStringLiteral("8000");
    case 6: return QStringLiteral("80");
    default: return QString();
    }
}
} // namespace

AddDevicePage::AddDevicePage(QWidget* parent) : ResourcePop(parent)
{
    setTitle(tr("Device Edit"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    auto lineEdit = [&](bool password) {
        auto* edit = new QLineEdit(this);
        edit->setFixedSize(200, 28);
        edit->setFrame(false);
        edit->setFont(font);
        edit->setStyleSheet(QStringLiteral("color:#000000;background-color:#ffffff;border:0px;border-radius:2px;"));
        if (password)
            edit->setEchoMode(QLineEdit::Password);
        return edit;
    };
    m_nameEdit = lineEdit(false);
    m_addressEdit = lineEdit(false);
    m_portEdit = lineEdit(false);
    m_portEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), m_portEdit));
    m_userEdit = lineEdit(false);
    m_passwordEdit = lineEdit(true);
    auto combo = [&]() {
        auto* box = new QComboBox(this);
        box->setFixedSize(200, 28);
        box->setFont(font);
        box->setStyleSheet(QStringLiteral("QComboBox{color:#000000;background-color:#ffffff;border:0px;border-radius:2px;}"));
        return box;
    };
    m_style = combo();
    m_style->addItem(tr("Encoder"));
    m_style->setEnabled(false);
    m_loginStyle = combo();
    m_loginStyle->addItems({tr("Common Login"), tr("Reverse Login")});
    m_loginStyle->setEditable(true);
    m_loginStyle->setInsertPolicy(QComboBox::NoInsert);
    m_manufacturer = combo();
    const struct { const char* text; int code; } makers[] = {{QT_TR_NOOP("QX"), 1}, {QT_TR_NOOP("Tavrin"), 2}, {QT_TR_NOOP("HIK"), 3}, {QT_TR_NOOP("ONVIF"), 6}, {QT_TR_NOOP("LG"), 7}};
    for (const auto& maker : makers)
        m_manufacturer->addItem(tr(maker.text), maker.code);
    auto check = [&](const QString& text) {
        auto* box = new QCheckBox(text, this);
        box->setFixedSize(140, 28);
        box->setStyleSheet(QStringLiteral("QCheckBox{color:#ffffff;}"
                                          "QCheckBox::indicator:unchecked{image:url(:/common/checkbox);}"
                                          "QCheckBox::indicator:checked{image:url(:/common/checkbox_checked);}"));
        return box;
    };
    m_ownGroup = check(tr("group by device"));
    m_alarmVideo = check(tr("Save alarm video"));
    Theme* theme = Theme::instance();
    auto button = [&](const QString& text) {
        auto* b = new ZPressButton(text, this);
        b->setFixedSize(140, 28);
        b->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
        return b;
    };
    m_saveContinue = button(tr("save and continue"));
    m_save = button(tr("save"));
    m_cancel = button(tr("cancel"));
    m_busy = new BusyWidget(this);
    m_busy->hide();
    buildLayout();
    resetInputs();

    connect(m_saveContinue, &QPushButton::clicked, this, &AddDevicePage::slotSaveAndAddContinue);
    connect(m_save, &QPushButton::clicked, this, &AddDevicePage::slotSave);
    connect(m_cancel, &QPushButton::clicked, this, &AddDevicePage::slotCancel);
    connect(this, &ShadowPop::signalClose, this, &AddDevicePage::slotCancel);
    connect(m_loginStyle, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &AddDevicePage::slotAddStyleChanged);
    connect(m_manufacturer, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AddDevicePage::slotManufactoryChanged);
    connect(m_busy, &BusyWidget::connectTimeout, this, &AddDevicePage::slotConnectTimeOut);
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &AddDevicePage::slotReceiveDeviceNotice);
}

void AddDevicePage::buildLayout()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFixedSize(120, 28);
        l->setFont(font);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(QStringLiteral("color:#ffffff;"));
        return l;
    };
    auto star = [&](bool shown) {
        auto* l = new QLabel(shown ? QStringLiteral("*") : QString(), this);
        l->setFixedSize(12, 12);
        l->setStyleSheet(QStringLiteral("color:#ff0000;font-size:16px;"));
        return l;
    };
    auto row = [&](const QString& left, QWidget* leftInput, bool leftStar, const QString& right, QWidget* rightInput,
                   bool rightStar) {
        auto* r = new QHBoxLayout;
        r->addWidget(label(left));
        r->addWidget(leftInput);
        r->addWidget(star(leftStar));
        r->addStretch(1);
        r->addWidget(label(right));
        r->addWidget(rightInput);
        r->addWidget(star(rightStar));
        return r;
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 54, 18, 20);
    column->addLayout(row(tr("Device Name:"), m_nameEdit, true, tr("Device Style:"), m_style, false));
    column->addStretch(1);
    column->addLayout(row(tr("Login Style:"), m_loginStyle, true, tr("Manufacturer:"), m_manufacturer, true));
    column->addStretch(1);
    column->addLayout(row(tr("IP/Domain Name:"), m_addressEdit, true, tr("Device Port:"), m_portEdit, true));
    column->addStretch(1);
    column->addLayout(row(tr("User Name:"), m_userEdit, true, tr("Password:"), m_passwordEdit, false));
    column->addStretch(1);
    auto* options = new QHBoxLayout;
    options->addStretch(1);
    options->addWidget(m_ownGroup);
    options->addWidget(m_alarmVideo);
    column->addLayout(options);
    column->addStretch(2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_saveContinue);
    buttons->addSpacing(30);
    buttons->addWidget(m_save);
    buttons->addSpacing(30);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    column->addLayout(buttons);
    setFixedSize(715, 355);
}

void AddDevicePage::resizeEvent(QResizeEvent* event)
{
    ResourcePop::resizeEvent(event);
    m_busy->move(width() / 2 - m_busy->width() / 2 + 20, height() / 2 - m_busy->height() / 2 + 20);
}

void AddDevicePage::setDeviceClass(int deviceClass)
{
    m_deviceClass = deviceClass;
    if (deviceClass == 1)
        m_style->setItemText(0, tr("Encoder"));
}

void AddDevicePage::resetInputs()
{
    m_nameEdit->clear();
    m_addressEdit->clear();
    m_passwordEdit->clear();
    {
        const QSignalBlocker quiet(m_manufacturer);
        m_manufacturer->setCurrentIndex(0);
    }
    m_portEdit->setText(QStringLiteral("37777"));
    m_userEdit->setText(QStringLiteral("admin"));
    m_manufacturer->setEnabled(true);
    m_ownGroup->setChecked(true);
    m_alarmVideo->setChecked(false);
    m_registered = DeviceRecord();
    m_edited = DeviceRecord();
}

void AddDevicePage::setPageMode(int mode, int deviceId, int addingMode)
{
    resetInputs();
    m_pageMode = mode;
    if (mode == 1) {
        setTitle(tr("Add Device"));
        m_manufacturer->setEnabled(true);
        m_ownGroup->setVisible(m_deviceClass == 1 || m_deviceClass == 3);
        for (QWidget* w : {static_cast<QWidget*>(m_addressEdit), static_cast<QWidget*>(m_portEdit),
                           static_cast<QWidget*>(m_userEdit), static_cast<QWidget*>(m_passwordEdit)})
            w->setEnabled(true);
        m_alarmVideo->show();
        m_saveContinue->show();
        m_loginStyle->setEnabled(true);
        return;
    }
    if (mode != 2)
        return;
    setTitle(tr("Modify Device"));
    m_ownGroup->hide();
    m_saveContinue->hide();
    CDevManager::GetInstance()->GetDeviceInfo(deviceId, m_registered);
    m_edited = m_registered;
    const int makerIndex = m_manufacturer->findData(m_registered.manufactory);
    {
        const QSignalBlocker quiet(m_manufacturer);
        m_manufacturer->setCurrentIndex(makerIndex >= 0 ? makerIndex : 0);
    }
    m_nameEdit->setText(m_registered.name);
    m_addressEdit->setText(m_registered.ip);
    m_portEdit->setText(QString::number(m_registered.port));
    m_userEdit->setText(m_registered.user);
    m_passwordEdit->setText(m_registered.passwd);
    if (m_registered.addingMode == 3)
        m_loginStyle->setCurrentIndex(1);
    else if (m_registered.addingMode == 1)
        m_loginStyle->setCurrentIndex(0);
    m_loginStyle->setEnabled(false);
    m_ownGroup->setChecked(m_registered.myGroup > 0);
    m_alarmVideo->setChecked(m_registered.saveAlarmVideo > 0);
    const bool cloud = addingMode == 2;
    m_addressEdit->setEnabled(!cloud);
    m_userEdit->setEnabled(!cloud);
    m_passwordEdit->setEnabled(!cloud);
    m_manufacturer->setEnabled(!cloud);
    m_portEdit->setEnabled(addingMode != 2 && addingMode != 3);
    m_alarmVideo->setVisible(!cloud);
}

void AddDevicePage::slotAddStyleChanged(int index)
{
    qDebug() << "test";
    if (index == 0)
        m_loginStyle1or3 = 1;
    else if (index == 1)
        m_loginStyle1or3 = 3;
}

void AddDevicePage::slotManufactoryChanged(int index)
{
    m_userEdit->setText(QStringLiteral("admin"));
    const QString port = defaultPortOf(m_manufacturer->itemData(index).toInt());
    if (!port.isEmpty())
        m_portEdit->setText(port);
}

bool AddDevicePage::validate()
{
    const bool reverse = m_loginStyle1or3 == 3;
    // A cloud device's address and port belong to its cloud account: only its name is edited.
    const bool cloud = m_pageMode == 2 && m_registered.addingMode == 2;
    if (m_addressEdit->text().isEmpty() || m_portEdit->text().isEmpty() || m_userEdit->text().isEmpty()) {
        resource::tell(tr("Please complete the options with * !"), tr("Data is not complete"));
        return false;
    }
    if (reverse) {
        m_portEdit->setText(QStringLiteral("0"));
    } else if (!cloud) {
        bool ok = false;
        const int port = m_portEdit->text().toInt(&ok);
        if (!ok || port < 2 || port > 65535) {
            resource::tell(tr("The port number must be in the range of 2 to 65535 !"));
            return false;
        }
    }
    if (m_nameEdit->text().trimmed().isEmpty())
        m_nameEdit->setText(m_addressEdit->text().trimmed());
    if (!reverse && !cloud) {
        static const QRegularExpression ipv4(QRegularExpression::anchoredPattern(QString::fromLatin1(kIpv4Pattern)));
        if (!ipv4.match(m_addressEdit->text()).hasMatch()) {
            resource::tell(tr("Invalid ip!"));
            return false;
        }
    }
    // The edited record keeps what the form does not show (channels, serial, names).
    DeviceRecord edited = m_pageMode == 2 ? m_registered : DeviceRecord();
    edited.name = m_nameEdit->text();
    edited.ip = m_addressEdit->text().trimmed();
    edited.port = m_portEdit->text().toInt();
    edited.user = m_userEdit->text();
    edited.passwd = m_passwordEdit->text();
    edited.manufactory = m_manufacturer->currentData().toInt();
    edited.devclass = m_deviceClass;
    edited.myGroup = 0;
    edited.addingMode = reverse ? 3 : 1;
    edited.saveAlarmVideo = m_alarmVideo->isChecked() ? 1 : 0;

    QMap<int, DeviceRecord> devices;
    CDevManager::GetInstance()->GetDeviceMap(devices);
    for (const DeviceRecord& other : devices) {
        const bool isSelf = m_pageMode == 2 && other.deviceId == m_registered.deviceId;
        if (other.name == edited.name && (m_pageMode == 1 || !isSelf)) {
            resource::tell(tr("The device name already exists,\n please input again !"), tr("Repeat device name"));
            m_edited = DeviceRecord();
            return false;
        }
        if (other.ip == edited.ip && other.port == edited.port &&
            (m_pageMode == 1 || (!isSelf && other.addingMode == m_registered.addingMode))) {
            resource::tell(tr("The device has been added,\n please input again !"), tr("Repeat device"));
            m_edited = DeviceRecord();
            return false;
        }
    }
    m_edited = edited;
    return true;
}

void AddDevicePage::setInputsEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(m_ownGroup), static_cast<QWidget*>(m_saveContinue),
                       static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_cancel),
                       static_cast<QWidget*>(m_nameEdit), static_cast<QWidget*>(m_addressEdit),
                       static_cast<QWidget*>(m_passwordEdit), static_cast<QWidget*>(m_portEdit),
                       static_cast<QWidget*>(m_manufacturer), static_cast<QWidget*>(m_userEdit)})
        w->setEnabled(enabled);
}

void AddDevicePage::save(int kind)
{
    if (m_pendingSave != 0 || !validate())
        return;
    m_pendingSave = kind;
    m_busy->show();
    m_busy->raise();
    m_busy->startBusy(kWaitMs);
    setInputsEnabled(false);
    CDevManager* registry = CDevManager::GetInstance();
    bool finishNow = false;
    if (m_pageMode == 1) {
        if (m_ownGroup->isChecked() && m_deviceClass != 2)
            m_edited.myGroup = registry->GetNewGroupId();
        m_edited.deviceId = registry->GetNewDeviceId();
        m_edited.loginState = 0;
        registry->AddDevice(m_edited, true);
    } else {
        m_edited.myGroup = m_registered.myGroup;
        m_edited.deviceId = m_registered.deviceId;
        if (m_registered.addingMode == 2) {
            const QString name = m_edited.name;
            m_edited = m_registered;
            m_edited.name = name;
        }
        finishNow = !registry->ModifyDevice(m_edited);
    }
    m_loginStyle->setEnabled(true);
    if (finishNow)
        finishSave();
}

void AddDevicePage::slotSave() { save(2); }
void AddDevicePage::slotSaveAndAddContinue() { save(3); }

void AddDevicePage::slotReceiveDeviceNotice(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice || m_pendingSave == 0)
        return;
    notice->AddRef();
    const bool ours = (notice->nMsgId == 401 || notice->nMsgId == 402) &&
                      (notice->strDevId == QString::number(m_edited.deviceId) || notice->strDevId == QLatin1String("9999"));
    notice->Release();
    if (ours)
        finishSave();
}

void AddDevicePage::slotConnectTimeOut()
{
    finishSave();
}

void AddDevicePage::finishSave()
{
    if (m_pendingSave == 0)
        return;
    m_busy->stopBusy();
    m_busy->hide();
    setInputsEnabled(true);
    const int kind = m_pendingSave;
    m_pendingSave = 0;
    resetInputs();
    if (kind == 2)
        hide();
}

void AddDevicePage::slotCancel()
{
    m_loginStyle->setEnabled(true);
    if (m_pageMode == 2) {
        const bool changed = m_manufacturer->currentData().toInt() != m_registered.manufactory ||
                             m_nameEdit->text() != m_registered.name || m_addressEdit->text() != m_registered.ip ||
                             m_portEdit->text() != QString::number(m_registered.port) ||
                             m_userEdit->text() != m_registered.user || m_passwordEdit->text() != m_registered.passwd ||
                             m_alarmVideo->isChecked() != (m_registered.saveAlarmVideo > 0);
        if (changed &&
            !(resource::ask(tr("Are you sure to cancel without save the device?"), ZMessageBox::Yes | ZMessageBox::No) &
              ZMessageBox::Yes))
            return;
    }
    if (m_pendingSave != 0) {
        m_busy->stopBusy();
        m_busy->hide();
        setInputsEnabled(true);
        m_pendingSave = 0;
    }
    resetInputs();
    hide();
}

void AddDevicePage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        slotSave();
    // Every other key, Escape included, is ignored: the form closes only by its buttons.
}
