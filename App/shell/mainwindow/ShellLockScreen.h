#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The lock screen: a window over the whole screen that only the logged-in operator's
// password removes. The password is checked against the stored hash of the user table.
// While one is up, the accelerator keys do nothing.
class ShellLockScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ShellLockScreen(const QString& userName, QWidget* parent = nullptr);
    ~ShellLockScreen() override;

    // True while a lock screen exists in this process.
    static bool isActive();

    QLineEdit* passwordField() const { return m_password; }
    // Checks the typed password; unlocks (closes) on a match. Returns true when unlocked.
    bool tryUnlock();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_user;
    QLabel* m_hint = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_unlock = nullptr;
    bool m_unlocked = false;
};
