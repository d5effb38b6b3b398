#pragma once

#include <QWidget>

class AddDevicePage;
class AddGateGuard;
class ManageDeviceTable;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class SearchButton;
class UpgradePage;
class ZPressButton;

// The working area of the device tab: the tool row (search pages, add, delete, the
// adding-mode filter, the search field and the two counters) above the device table.
class HasManageDeviceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HasManageDeviceWidget(QWidget* parent = nullptr);
    ~HasManageDeviceWidget() override;

    void setDeviceClass(int deviceClass);

    ManageDeviceTable* table() const { return m_table; }
    AddDevicePage* addPage() const { return m_addPage; }
    UpgradePage* upgradePage() const { return m_upgradePage; }
    QLabel* totalLabel() const { return m_totalLabel; }
    QLabel* onlineLabel() const { return m_onlineLabel; }
    QLineEdit* searchEdit() const { return m_searchEdit; }
    SearchButton* searchButton() const { return m_searchButton; }
    QComboBox* filterCombo() const { return m_filter; }
    // Our own switch for gate-guard terminals: shown only while a gate-guard manager exists.
    QCheckBox* gateGuardModeCheck() const { return m_gateGuardMode; }
    bool gateGuardMode() const { return m_gateGuardOn; }
    AddGateGuard* gateGuardForm() const { return m_gateGuardForm; }
    ZPressButton* addButton() const { return m_add; }
    ZPressButton* deleteButton() const { return m_delete; }
    ZPressButton* automaticSearchButton() const { return m_automatic; }
    ZPressButton* registerSearchButton() const { return m_register; }

    // Shows the gate-guard mode switch when a gate-guard manager exists.
    void refreshGateGuardSwitch();

signals:
    void signalEnableNotice();

public slots:
    void addDeviceSlot();
    void modifyTableSlot(int deviceId);
    void search(bool searching);
    void deleteSelectDeviceSlot();
    void SetDeviceCountAutomatic(int total, int online);
    void SetDeviceCountManually(int total, int online);
    void UpgradeTableSlot(int deviceId);
    void OnlineDeviceSlot();
    void ReverseRegister();
    void setGateGuardMode(bool on);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCounts(int total, int online);
    void openGateGuardForm(int mode, int deviceId);

    int m_deviceClass = 0;
    bool m_searchActive = false;
    bool m_gateGuardOn = false;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_onlineLabel = nullptr;
    ZPressButton* m_automatic = nullptr;
    ZPressButton* m_register = nullptr;
    ZPressButton* m_add = nullptr;
    ZPressButton* m_delete = nullptr;
    QComboBox* m_filter = nullptr;
    QCheckBox* m_gateGuardMode = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    SearchButton* m_searchButton = nullptr;
    ManageDeviceTable* m_table = nullptr;
    AddDevicePage* m_addPage = nullptr;
    UpgradePage* m_upgradePage = nullptr;
    AddGateGuard* m_gateGuardForm = nullptr;
};
