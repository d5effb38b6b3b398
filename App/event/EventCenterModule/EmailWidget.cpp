#include "EmailWidget.h"

#include "Theme.h"
#include "basedata/BaseDataDatabase.h"
#include "common/EventPrompt.h"
#include "common/MailWorker.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/ZPressButton.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QLabel* rowLabel(const QString& text, QWidget* parent, bool top = false)
{
    auto* label = new QLabel(text, parent);
    if (top) {
        label->setFixedWidth(90);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
        label->setFixedSize(90, 25);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return label;
}

QHBoxLayout* row(QWidget* label, QWidget* field)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(field);
    return layout;
}

// Characters that would end an address or a header value and start another one.
bool injects(const QString& text)
{
    static const QRegularExpression bad(QStringLiteral("[\\r\\n<>,]"));
    return text.contains(bad);
}

} // namespace

EmailWidget::EmailWidget(QWidget* parent) : DropShadowWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setMinimumSize(670, 310);
    auto* title = new QLabel(tr("  Alarm Dealwith - Send Email"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(35);
    auto* close = new PushButton(this);
    close->setPicName(QStringLiteral(":/sysButton/close"));
    m_recipients = new QLineEdit(this);
    m_recipients->setFixedHeight(25);
    m_recipients->setPlaceholderText(tr("Please input Recipient, multiple email Separate with ';',at most 10"));
    QAction* addressAction = m_recipients->addAction(QIcon(QStringLiteral(":/common/add-address")), QLineEdit::TrailingPosition);
    m_history = new QListWidget(this);
    m_history->setStyleSheet(QStringLiteral("QListWidget{background:white;color:black;}QListWidget::item{height:25px;}"
                                            "QListWidget::item:hover,QListWidget::item:selected{background:#4980ff;}"));
    m_history->hide();
    m_subject = new QLineEdit(this);
    m_subject->setFixedHeight(25);
    m_subject->setPlaceholderText(tr("Alarm notification"));
    m_sendPicture = new QCheckBox(this);
    m_text = new QTextEdit(this);
    m_text->setFixedHeight(120);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setPlaceholderText(tr("The ${userName} user has sent you an alarm message originating from the+${channel name} "
                                  "channel of the ${device name} device, triggering an alarm of ${alarm type}"));
    m_send = new ZPressButton(this);
    m_send->setText(tr("Send"));
    m_cancel = new ZPressButton(this);
    m_cancel->setText(tr("Cancel"));
    for (ZPressButton* b : {m_send, m_cancel}) {
        b->setFixedSize(60, 25);
        b->setButtonColors(Theme::instance()->selectedColor(), Theme::instance()->selectedColor(), Qt::white);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 10);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(title, 1, Qt::AlignTop);
    titleRow->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(titleRow);
    layout->addLayout(row(rowLabel(tr("Recipient:"), this), m_recipients));
    layout->addLayout(row(rowLabel(tr("Theme:"), this), m_subject));
    layout->addLayout(row(rowLabel(tr("Send Picture:"), this), m_sendPicture));
    layout->addLayout(row(rowLabel(tr("Text:"), this, true), m_text));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(m_send);
    buttons->addSpacing(10);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    layout->addStretch();
    setStyleSheet(QStringLiteral(
        "QLabel{color:white;background-color:transparent;}QLineEdit{color:#000000;background-color:#ffffff;border:0px solid;}"
        "QTextEdit{color:#000000;background-color:#ffffff;border:0px solid;}QCheckBox{background-color:transparent;}"
        "QCheckBox::indicator:unchecked{image:url(:/common/checkbox);}QCheckBox::indicator:checked{image:url(:/common/checkbox_checked);}"));

    QStringList stored;
    if (BaseDataDatabase::instance() && BaseDataDatabase::instance()->getReceiveAddresses(stored))
        m_history->addItems(stored);

    m_worker = new MailWorker(this);
    connect(m_worker, &MailWorker::finished, this, &EmailWidget::onSent);
    connect(close, &QPushButton::clicked, this, &EmailWidget::onSlotClose);
    connect(m_cancel, &QPushButton::clicked, this, &EmailWidget::onSlotClose);
    connect(m_send, &QPushButton::clicked, this, &EmailWidget::onSlotSendEmail);
    connect(addressAction, &QAction::triggered, this, &EmailWidget::onSlotShowHistoryReceive);
    connect(m_history, &QListWidget::itemClicked, this, &EmailWidget::onSlotSetReceiveAddress);
}

void EmailWidget::clear()
{
    m_recipients->clear();
    m_subject->clear();
    m_text->clear();
}

void EmailWidget::setContent(const QString& subject, const QString& text)
{
    m_subject->setText(subject);
    m_text->setPlainText(text);
}

void EmailWidget::setPicturePath(const QString& path)
{
    m_picturePath = path;
}

void EmailWidget::onSlotClose()
{
    hide();
}

QStringList EmailWidget::parseRecipients(const QString& text, QString* error)
{
    static const QRegularExpression pattern(QStringLiteral("(\\b[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}\\b)"));
    const QString invalid = tr("Please enter a valid email format");
    QStringList addresses;
    const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        const QRegularExpressionMatch m = pattern.match(part);
        // Only the matched address is sent to, and a part that could carry a second
        // address or header is refused outright.
        if (!m.hasMatch() || injects(part)) {
            if (error)
                *error = invalid;
            return {};
        }
        addresses << m.captured(1);
    }
    if (addresses.size() > 10) {
        if (error)
            *error = tr("Up to 10 recipients!");
        return {};
    }
    return addresses;
}

void EmailWidget::onSlotSendEmail()
{
    const QString picture = m_sendPicture->isChecked() ? m_picturePath : QString();
    QString error;
    const QStringList parts = m_recipients->text().split(QLatin1Char(';'), Qt::KeepEmptyParts);
    static const QRegularExpression pattern(QStringLiteral("(\\b[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}\\b)"));
    for (const QString& part : parts) {
        if (!pattern.match(part).hasMatch() || injects(part)) {
            EventPrompt::ask(tr("Please enter a valid email format"), ZMessageBox::Ok);
            return;
        }
    }
    const QString subject = m_subject->text();
    const QString text = m_text->toPlainText();
    if (injects(subject)) {
        EventPrompt::ask(tr("Please enter a valid email format"), ZMessageBox::Ok);
        return;
    }
    EmailConfigRecord config;
    if (!BaseDataDatabase::instance() || !BaseDataDatabase::instance()->getEmailConfig(config)) {
        EventPrompt::ask(tr("Send Email fail!"), ZMessageBox::Ok);
        return;
    }
    const QStringList addresses = parseRecipients(m_recipients->text(), &error);
    if (addresses.isEmpty()) {
        EventPrompt::ask(error, ZMessageBox::Ok);
        return;
    }
    if (!m_worker->start(config, addresses, picture, subject, text))
        return; // the previous send still runs; its result comes first
    m_pending = addresses;
    m_send->setEnabled(false);
}

void EmailWidget::onSent(bool sent)
{
    m_send->setEnabled(true);
    if (sent) {
        if (BaseDataDatabase::instance())
            BaseDataDatabase::instance()->addReceiveAddresses(m_pending);
        hide();
    } else {
        EventPrompt::ask(tr("Send Email fail!"), ZMessageBox::Ok);
    }
    emit sendFinished(sent);
}

void EmailWidget::onSlotShowHistoryReceive()
{
    if (m_historyShown) {
        m_history->lower();
        m_history->hide();
    } else {
        m_history->setFixedSize(m_recipients->width(), 70);
        const QPoint at = m_recipients->mapTo(this, QPoint(0, m_recipients->height() + 1));
        m_history->move(at);
        m_history->raise();
        m_history->show();
    }
    m_historyShown = !m_historyShown;
}

void EmailWidget::onSlotSetReceiveAddress(QListWidgetItem* item)
{
    if (!item)
        return;
    qDebug() << item->text();
    QString text = m_recipients->text();
    if (!text.contains(item->text())) {
        if (!text.isEmpty())
            text += QLatin1Char(';');
        text += item->text();
    }
    m_recipients->setText(text);
    m_history->lower();
    m_history->hide();
    m_historyShown = false;
}

void EmailWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
    painter.fillRect(QRect(0, 0, width(), 35), Theme::instance()->labelBgColor());
}
