#pragma once

#include "frames/DropShadowWidget.h"

#include <QStringList>

class MailWorker;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextEdit;
class ZPressButton;

// The alarm e-mail dialog of an event card: recipients (at most ten, separated by ";"),
// subject, text and optionally the alarm picture, sent with the stored e-mail settings.
class EmailWidget : public DropShadowWidget
{
    Q_OBJECT

public:
    explicit EmailWidget(QWidget* parent = nullptr);

    void clear();
    void setContent(const QString& subject, const QString& text);
    void setPicturePath(const QString& path);

    // The addresses the recipients text sends to, or an empty list with the message to show.
    static QStringList parseRecipients(const QString& text, QString* error);

    QLineEdit* recipientsEdit() const { return m_recipients; }
    QLineEdit* subjectEdit() const { return m_subject; }
    QTextEdit* textEdit() const { return m_text; }
    QCheckBox* sendPictureBox() const { return m_sendPicture; }
    QListWidget* historyList() const { return m_history; }
    MailWorker* worker() const { return m_worker; }

signals:
    // The result of a send, after the message was shown.
    void sendFinished(bool sent);

public slots:
    void onSlotClose();
    void onSlotSendEmail();
    void onSlotShowHistoryReceive();
    void onSlotSetReceiveAddress(QListWidgetItem* item);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onSent(bool sent);

    QLineEdit* m_recipients = nullptr;
    QListWidget* m_history = nullptr;
    QLineEdit* m_subject = nullptr;
    QCheckBox* m_sendPicture = nullptr;
    QTextEdit* m_text = nullptr;
    ZPressButton* m_send = nullptr;
    ZPressButton* m_cancel = nullptr;
    QString m_picturePath;
    QStringList m_pending;
    bool m_historyShown = false;
    MailWorker* m_worker = nullptr;
};
