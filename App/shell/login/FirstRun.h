#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class PushButton;
class SecretBox;

// The first-run dialog: asks for the first operator, creates the role "Administrator"
// with every right and that user in it (password stored as a salted hash), and prepares
// the login-config file so that the login offers the new name.
class FirstRun : public QDialog
{
    Q_OBJECT

public:
    explicit FirstRun(QWidget* parent = nullptr);

    // What the last Confirm achieved.
    enum Outcome { NotConfirmed, Created, WriteFailed };
    Outcome outcome() const { return m_outcome; }

#ifdef ORVANE_TEST_HOOKS
    void setConfigPath(const QString& path) { m_configPath = path; }
    void setSecretBox(SecretBox* box) { m_box = box; }
    // Test hook: messages are recorded instead of shown.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    QString lastMessage() const { return m_lastMessage; }
#endif

    QLineEdit* nameField() const { return m_nameEdit; }
    QLineEdit* passwordField() const { return m_passEdit; }
    QLineEdit* repeatField() const { return m_repeatEdit; }

    void onConfirm();

private slots:
    void closeWindows();
    void onSlotShowPasswordPressed();
    void onSlotShowRePasswordPressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void message(const QString& text);
    static void toggleEcho(QLineEdit* edit, QAction* action);

    PushButton* m_closeButton = nullptr;
    QLabel* m_logo = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_passEdit = nullptr;
    QLineEdit* m_repeatEdit = nullptr;
    QAction* m_passAction = nullptr;
    QAction* m_repeatAction = nullptr;
    QPushButton* m_confirm = nullptr;
    QString m_configPath;
    SecretBox* m_box = nullptr;
    Outcome m_outcome = NotConfirmed;
#ifdef ORVANE_TEST_HOOKS
    bool m_quiet = false;
    QString m_lastMessage;
#endif
};
