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
    // The edited card, copied out of the network record and back in.
    NetCardEntry card0() const { return LoadBlock<NetCardEntry>(record_.network + kNetCardOffset); }
    void storeCard0(const NetCardEntry& card) { StoreBlock(record_.network + kNetCardOffset, card); }
    void setAddresses(const char* ip, const char* mask, const char* gateway);

    TcpIpData record_{};
    QComboBox* ports_;
    QCheckBox* dhcp_;
    CIPLineEdit* editors_[EditorCount];
    QLabel* mac_;
};

} // namespace vistaconf
