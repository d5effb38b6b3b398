// The network page: card 0's DHCP switch, addresses and DNS servers, and its physical address.
#pragma once

#include "IVSDlg.h"
#include "PageRecords.h"

class QCheckBox;
class QComboBox;

namespace vistaconf {

class CIPLineEdit;

class TcpIpDlg : public IVSDlg {
    Q_OBJECT
public:
    enum Editor { Ip, Mask, Gateway, Dns1, Dns2, EditorCount };
    TcpIpDlg(QWidget* parent, int buttons, bool movable);
    void set_config_data(const void* data, int size) override;
    int get_config_data(void* data, int size) override;

    CIPLineEdit* editor(int which) const { return editors_[which]; }
    QCheckBox* dhcpBox() const { return dhcp_; }
    QComboBox* portList() const { return ports_; }
    QString physicalAddress() const;

private slots:
    void dhcpStateChanged(int nState);
    void comboxIndexChanged(int nIndex);

private:
    uint8_t* card0() { return record_.network + kNetCardOffset; }
    void setAddresses(const uint8_t* ip, const uint8_t* mask, const uint8_t* gateway);

    TcpIpData record_{};
    QComboBox* ports_;
    QCheckBox* dhcp_;
    CIPLineEdit* editors_[EditorCount];
    QLabel* mac_;
};

} // namespace vistaconf
