#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class ZPressButton;

// The e-mail settings form: the SMTP account alarm e-mails are sent with. Every field is
// checked as it is typed; Save stores the settings as row 1 of emailconfig in the
// configuration database, which the main window keeps open (the mail password sealed).
class EmailConfigWidget : public QWidget
{
    Q_OBJECT

public:
    enum Field { Host, Receiver, Port, User, Password, Timeout, SenderEmail, Sender, FieldCount };

    explicit EmailConfigWidget(QWidget* parent = nullptr);

    void loadEmailConfig();

    // Test hooks.
    QLineEdit* edit(int field) const { return m_fields[field].edit; }
    QLabel* marker(int field) const { return m_fields[field].marker; }
    QLabel* message(int field) const { return m_fields[field].message; }
    bool isValid(int field) const { return m_fields[field].valid; }
    QString acceptedValue(int field) const { return m_fields[field].accepted; }
    QAction* showPasswordAction() const { return m_showPassword; }
    ZPressButton* saveButton() const { return m_save; }
    ZPressButton* cancelButton() const { return m_cancel; }

signals:
    void signalSaveEmailConfigSuccess();
    void signalCancel();

public slots:
    void onSlotMailboxHostChanged(const QString& text);
    void onSlotReceiverChanged(const QString& text);
    void onSlotPortChanged(const QString& text);
    void onSlotUserNameChanged(const QString& text);
    void onSlotPasswordChanged(const QString& text);
    void onSlotTimeoutChanged(const QString& text);
    void onSlotSenderEmailChanged(const QString& text);
    void onSlotSenderChanged(const QString& text);
    void onSlotShowPasswordPressed();
    void onSlotCancel();
    void onSlotSave();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FieldState
    {
        QWidget* row = nullptr;
        QLineEdit* edit = nullptr;
        QLabel* marker = nullptr;
        QLabel* message = nullptr;
        QString accepted;
        bool valid = false;
    };
    void check(int field, const QString& text);
    void placeMessage(int field);

    FieldState m_fields[FieldCount];
    QAction* m_showPassword = nullptr;
    bool m_passwordShown = false;
    ZPressButton* m_cancel = nullptr;
    ZPressButton* m_save = nullptr;
};
