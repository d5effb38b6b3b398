#pragma once

#include "frames/WindowDrag.h"

#include <QDialog>
#include <QPoint>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class PushButton;
class SecretBox;

// The operator's login dialog. Results of exec(): 1 logged in, 5 language changed and
// the program is to restart, 0 closed.
class LoginWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LoginWindow(QWidget* parent = nullptr);
    ~LoginWindow() override;

    // Fills the dialog from the login-config file and logs in automatically when the
    // file asks for it; 1 when an automatic login succeeded, else 0.
    int loadLoginConfig();

    // Test hooks: the file and the key box in use, and the widgets a test types into.
#ifdef ORVANE_TEST_HOOKS
    void setConfigPath(const QString& path) { m_configPath = path; }
    void setSecretBox(SecretBox* box) { m_box = box; }
#endif
    QLineEdit* userField() const { return m_userEdit; }
    QLineEdit* passwordField() const { return m_passEdit; }
    QCheckBox* keepBox() const { return m_keepBox; }
    QCheckBox* autoBox() const { return m_autoBox; }
    QPushButton* loginButton() const { return m_loginButton; }
    QComboBox* languageBox() const { return m_langBox; }
    QAction* showPasswordAction() const { return m_showPassAction; }
    // Whether the field stands for the kept password rather than holding a typed one.
    bool usesKeptPassword() const { return m_usingKept; }
    bool checkRunning() const { return m_checking; }
#ifdef ORVANE_TEST_HOOKS
    int checksStarted() const { return m_checksStarted; }
#endif

signals:
    void loginSuccess();
    void closeWnd();
    void minimizedWnd();

public slots:
    int loginRightNow();
    void closeLoginWnd();

private slots:
    void usernameTextChanged(const QString& text);
    void passwdTextChanged(const QString& text);
    void posChanged(int oldPos, int newPos);
    void closeWindow();
    void minWindow();
    void stateChangedSlot(int state);
    void rememberChangedSlot(int state);
    void onSlotShowPasswordPressed();
    void onLanguageIndexChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void translateTexts();
    SecretBox& box();
    // The kept password goes into a member, never into the field: the field gets a
    // placeholder of the same look and the eye is off, so nobody at the console can read it.
    void useKeptPassword(const QString& password);
    // Drops the kept password (the user edits the field or the name); the field is emptied.
    void forgetKeptPassword();
    // The password to check: the kept one or what was typed.
    QString enteredPassword() const;

    PushButton* m_closeButton = nullptr;
    PushButton* m_minButton = nullptr;
    QComboBox* m_langBox = nullptr;
    QLabel* m_userLabel = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QLabel* m_passLabel = nullptr;
    QLineEdit* m_passEdit = nullptr;
    QAction* m_showPassAction = nullptr;
    QCheckBox* m_keepBox = nullptr;
    QCheckBox* m_autoBox = nullptr;
    QPushButton* m_loginButton = nullptr;
    QPalette* m_greyPalette = nullptr;
    WindowDrag m_drag;
    QString m_configPath;
    SecretBox* m_box = nullptr;
    QString m_keptPassword;
    bool m_usingKept = false;
    bool m_checking = false;
#ifdef ORVANE_TEST_HOOKS
    int m_checksStarted = 0;
#endif
};
