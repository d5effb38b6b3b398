#include "TcpIpDlg.h"

#include "FixedTextQt.h"

#include "CIPLineEdit.h"
#include "IVSDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QTextCodec>
#include <QVBoxLayout>

#include <cstring>

namespace vistaconf {

namespace {

QString Text16(const void* field)
{
    return QString::fromUtf8(FieldText(field, 16));
}

// A 16-byte address field: cleared, then the dotted text in the local 8-bit encoding.
void WriteField(char* field, const QString& text)
{
    fixedtext::put(field, 16, QTextCodec::codecForLocale()->fromUnicode(text));
}

} // namespace

TcpIpDlg::TcpIpDlg(QWidget* parent, int buttons, bool movable) : IVSDlg(parent, buttons, movable)
{
    auto* grid = new QGridLayout();
    grid->setContentsMargins(80, 40, 200, 0);
    grid->setSpacing(20);
    ports_ = new QComboBox(this);
    ports_->setContentsMargins(0, 0, 10, 10);
    ports_->setStyleSheet(kComboStyle);
    dhcp_ = new QCheckBox(this);
    dhcp_->setStyleSheet(kCheckStyle);
    const QString labels[] = {tr("Network Card Type"), tr("DHCP"), tr("IP Address"), tr("Subnet Mask"), tr("Gateway"),
                              tr("First DNS Server"), tr("Alternate DNS Server"), tr("Physical Address")};
    for (int row = 0; row < 8; ++row)
        grid->addWidget(new QLabel(labels[row], this), row, 0);
    grid->addWidget(ports_, 0, 1);
    grid->addWidget(dhcp_, 1, 1);
    for (int i = 0; i < EditorCount; ++i) {
        editors_[i] = new CIPLineEdit(this);
        grid->addWidget(editors_[i], 2 + i, 1);
    }
    mac_ = new QLabel(this);
    grid->addWidget(mac_, 7, 1);
    contentLayout()->addLayout(grid);
    connect(dhcp_, SIGNAL(stateChanged(int)), this, SLOT(dhcpStateChanged(int)));
    connect(ports_, SIGNAL(currentIndexChanged(int)), this, SLOT(comboxIndexChanged(int)));
}

QString TcpIpDlg::physicalAddress() const
{
    return mac_->text();
}

void TcpIpDlg::setAddresses(const char* ip, const char* mask, const char* gateway)
{
    editors_[Ip]->setText(Text16(ip));
    editors_[Mask]->setText(Text16(mask));
    editors_[Gateway]->setText(Text16(gateway));
}

void TcpIpDlg::set_config_data(const void* data, int size)
{
    if (!data || size != static_cast<int>(sizeof record_))
        return;
    std::memcpy(&record_, data, sizeof record_);
    ports_->clear();
    // The device gives its port count in one byte; a larger word is a damaged record.
    const int ports = record_.portCount < 0 ? 0 : qMin(record_.portCount, 255);
    for (int i = 1; i <= ports; ++i)
        ports_->addItem(tr("Port") + " " + QString::number(i), i);
    const NetCardEntry card = card0();
    setAddresses(card.ip, card.mask, card.gateway);
    editors_[Dns1]->setText(Text16(record_.dns));
    editors_[Dns2]->setText(Text16(record_.dns + 16));
    mac_->setText(QString::fromUtf8(FieldText(card.mac, sizeof card.mac)));
    dhcp_->setChecked((card.flags & 2) != 0);
}

void TcpIpDlg::dhcpStateChanged(int nState)
{
    if (record_.reportPresent) {
        const CardAddressReport::Card card = LoadBlock<CardAddressReport>(record_.report).cards[0];
        if (nState == 0)
            setAddresses(card.staticIp, card.staticMask, card.staticGateway);
        else
            setAddresses(card.dhcpIp, card.dhcpMask, card.dhcpGateway);
    } else {
        const NetCardEntry card = card0();
        setAddresses(card.ip, card.mask, card.gateway);
    }
    for (auto* editor : editors_)
        editor->setEnabled(nState == 0);
}

void TcpIpDlg::comboxIndexChanged(int) {}

int TcpIpDlg::get_config_data(void* data, int size)
{
    if (!data || size != static_cast<int>(sizeof record_))
        return 0;
    NetCardEntry card = card0();
    const bool deviceBit = (card.flags & 4) != 0;
    card.flags = static_cast<uint8_t>(card.flags & 4);
    const bool dhcp = dhcp_->isChecked();
    if (dhcp)
        card.flags = static_cast<uint8_t>(card.flags | 2);
    if (!(dhcp && deviceBit)) {
        WriteField(card.ip, editors_[Ip]->text());
        WriteField(card.mask, editors_[Mask]->text());
        WriteField(card.gateway, editors_[Gateway]->text());
        WriteField(reinterpret_cast<char*>(record_.dns), editors_[Dns1]->text());
        WriteField(reinterpret_cast<char*>(record_.dns + 16), editors_[Dns2]->text());
    }
    storeCard0(card);
    std::memcpy(data, &record_, sizeof record_);
    return 1;
}

} // namespace vistaconf
