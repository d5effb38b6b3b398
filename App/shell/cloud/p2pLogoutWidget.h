#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class ZPressButton;

// The pop-up panel of a signed-in cloud account: its name, Logout and Refresh.
class p2pLogoutWidget : public QWidget
{
    Q_OBJECT

public:
    explicit p2pLogoutWidget(QWidget* parent = nullptr);
    ~p2pLogoutWidget() override;

    void setUserInfo(const QString& account, long handle);

    QLabel* accountLabel() const { return m_label; }
    ZPressButton* logoutButton() const { return m_logoutButton; }
    ZPressButton* refreshButton() const { return m_refreshButton; }

    // Characters of the account name the panel shows.
    static constexpr int kShownChars = 22;

signals:
    void signalSearchFYDevice();
    void signalLogoutFY(long handle);
    void signalHide();

public slots:
    void onSlotLogout();
    void onSlotRefresh();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_account;
    long m_handle = 0;
    QGridLayout* m_layout = nullptr;
    QLabel* m_label = nullptr;
    ZPressButton* m_logoutButton = nullptr;
    ZPressButton* m_refreshButton = nullptr;
};
