#pragma once

#include "CloudDeviceEntry.h"

#include <QDialog>
#include <QList>
#include <QPalette>

class QCheckBox;
class QLabel;
class QLineEdit;
class PushButton;
class ZPressButton;

// The cloud (P2P) account login dialog: keeps the account and the choices Keep Password and
// Auto Login in config.ini, logs the account in through the core facade, starts a search for
// the account's devices and merges the devices found into the device database and registry.
// It lives for the whole run; closing it only hides it.
class p2pLoginWindow : public QDialog
{
    Q_OBJECT

public:
    explicit p2pLoginWindow(QWidget* parent = nullptr);
    ~p2pLoginWindow() override;

    // Fields and boxes from config.ini again; always 0.
    int loadSettings();
    // Keeps (or forgets) the account after a login; a failed login switches Auto Login off.
    void saveSettings(bool loggedIn);
    void resetLoginState();
    // Signs the account out when a login succeeded (the main window does at its end).
    void logoutCloudAccount();
    // Merges a search answer into the devices of the account.
    void syncCloudDevices(const QList<OnlineDeviceEntry>& entries);

    // Tests and the title bar look at these.
    QLineEdit* userEdit() const { return m_userEdit; }
    QLineEdit* passwordEdit() const { return m_passEdit; }
    QCheckBox* keepBox() const { return m_keepBox; }
    QCheckBox* autoBox() const { return m_autoBox; }
    ZPressButton* loginButton() const { return m_loginButton; }
    int cloudHandle() const { return m_cloudHandle; }
    bool searchOutstanding() const { return m_searching; }
    QString accountName() const { return m_account; }

    // Answers of the cloud device list are read up to this many entries (the facade's copy
    // holds no more).
    static constexpr int kMaxEntries = 256;

signals:
    void signalLoginSucces();
    void signalFsyHandle(long handle);
    void signalUserName(const QString& name);
    void loginSuccess();
    void closeWnd();
    void minimizedWnd();

public slots:
    void rememberChangedSlot(int check);
    void stateChangedSlot(int check);
    int loginRightNow();
    void usernameTextChanged(const QString& text);
    void passwdTextChanged(const QString& text);
    void posChanged(int oldPos, int newPos);
    void closeWindow();
    void closeLoginWnd();
    void SlotDeviceNotify(void* p);
    void onSlotSearchDevices();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startSearch();
    void setInputsEnabled(bool enabled);
    void writeSetting(const char* key, const QVariant& value);

    bool m_keep = false;
    bool m_auto = false;
    QString m_account;
    int m_cloudHandle = 0;
    bool m_searching = false;
    QPalette m_whiteText;

    PushButton* m_closeButton = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_userLabel = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QLabel* m_passLabel = nullptr;
    QLineEdit* m_passEdit = nullptr;
    QCheckBox* m_keepBox = nullptr;
    QCheckBox* m_autoBox = nullptr;
    ZPressButton* m_loginButton = nullptr;
};
