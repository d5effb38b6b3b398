#pragma once

#include "common/ResourcePop.h"

class OnlineDeviceTable;
class QLabel;
class QLineEdit;
class ZPressButton;

// "Automatic Search": finds devices on the local network, narrows the list to an address
// segment and adds the ticked devices with one account.
class OnlineDevicePage : public ResourcePop
{
    Q_OBJECT
public:
    explicit OnlineDevicePage(QWidget* parent = nullptr);

    void setDeviceClass(int deviceClass);
    bool isSearching() const { return m_searching; }
    OnlineDeviceTable* table() const { return m_table; }
    QLineEdit* beginEdit() const { return m_beginEdit; }
    QLineEdit* endEdit() const { return m_endEdit; }
    QLabel* countLabel() const { return m_countLabel; }
    ZPressButton* searchButton() const { return m_search; }
    ZPressButton* addButton() const { return m_add; }
    ZPressButton* refreshButton() const { return m_refresh; }

    // How the account is asked (PassWordPage unless a test answers): true with the account
    // when the operator confirmed it.
    using AccountPrompt = std::function<bool(QString& user, QString& password)>;
#ifdef ORVANE_TEST_HOOKS
    static void setAccountPrompt(AccountPrompt prompt);
#endif
    static bool askAccount(QString& user, QString& password);

public slots:
    void refreshSuccessfulSlot();
    void slotBnClickedRefresh();
    void slotBnClickedSearch();
    void slotCancel();
    void slotAdd();

private:
    void showCount(int count);

    bool m_searching = false;
    ZPressButton* m_search = nullptr;
    ZPressButton* m_add = nullptr;
    ZPressButton* m_cancel = nullptr;
    ZPressButton* m_refresh = nullptr;
    QLineEdit* m_beginEdit = nullptr;
    QLineEdit* m_endEdit = nullptr;
    QLabel* m_countLabel = nullptr;
    OnlineDeviceTable* m_table = nullptr;
};
