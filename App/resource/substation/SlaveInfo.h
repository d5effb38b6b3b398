#pragma once

#include <QWidget>

#include "substation/SubStationRecords.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Step 1 of the sub-station wizard: the sub-station's address and account, and the sign-in
// test that must pass before a new sub-station goes on.
class SlaveInfo : public QWidget
{
    Q_OBJECT

public:
    explicit SlaveInfo(QWidget* parent = nullptr);

    // Validates the fields in order (name, address, port, user name, password, remark) and,
    // when all pass, fills the record; the first failure is shown and the record kept.
    bool checkInput(SlaveRecord& record);
    // Address check: four parts of 0 to 255, the first 1 to 223 (a unicast host); normal
    // gets the address without leading zeros.
    static bool isValidAddress(const QString& text, QString* normal = nullptr);
    // True once a sign-in test was asked for (the test login is logged out on Cancel).
    bool signInTried() const { return m_signInTried; }

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* ipEdit() const { return m_ip; }
    QLineEdit* portEdit() const { return m_port; }
    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }
    QLineEdit* remarkEdit() const { return m_remark; }
    QLabel* resultLabel() const { return m_result; }
    QPushButton* signInButton() const { return m_signIn; }

signals:
    void signalLogin();
    // A field changed after a sign-in: the sign-in no longer vouches for what is shown.
    void signalLoginOutdated();

public slots:
    void signIn();
    void onLoginNotice(void* notice);

private:
    void onFieldEdited();

    QLineEdit* m_name = nullptr;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_remark = nullptr;
    QLabel* m_result = nullptr;
    QPushButton* m_signIn = nullptr;
    bool m_signInTried = false;
};
