#include "EmailConfigWidget.h"

#include "EmailFieldRules.h"
#include "SetupLook.h"
#include "SetupPrompt.h"
#include "Theme.h"
#include "basedata/BaseDataDatabase.h"
#include "picturebuttons/ZPressButton.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The space between two rows, in which a row's message lies 2 pixels below it.
constexpr int kRowSpacing = 30;
constexpr int kMessageGap = 2;

struct FieldInfo
{
    const char* label;
    const char* message; // null: no pattern
    int width;           // bytes of the stored field; 0 for a number
};

const FieldInfo kFields[EmailConfigWidget::FieldCount] = {
    {QT_TRANSLATE_NOOP("EmailConfigWidget", "Mailbox Host"),
     QT_TRANSLATE_NOOP("EmailConfigWidget", "Please enter the correct mailbox host format!"), 128},
    {QT_TRANSLATE_NOOP("EmailConfigWidget", "Receiver"),
     QT_TRANSLATE_NOOP("EmailConfigWidget", "Please enter the correct receiver email format!"), 64},
    {QT_TRANSLATE_NOOP("EmailConfigWidget", "Port"),
     QT_TRANSLATE_NOOP("EmailConfigWidget", "Please enter the correct port format!"), 0},
    {QT_TRANSLATE_NOOP("EmailConfigWidget", "User Name"),
     QT_TRANSLATE_NOOP("EmailConfigWidget", "Please enter the correct user name format!"), 64},
    {QT_TRANSLATE_NOOP("EmailConfigWidget", "Password"), nullptr, 64},
    {QT_TRANSLATE_NOOP("EmailConfigWidget", "Timeout"),
     QT_TRANSLATE_NOOP("EmailConfigWidget", "Please enter the correct timeout format!"), 0},
    {QT_TRANSLATE_NOOP("EmailConfigWidget", "Sender Email"),
     QT_TRANSLATE_NOOP("EmailConfigWidget", "Please enter the correct email format!"), 128},
    {QT_TRANSLATE_NOOP("EmailConfigWidget", "Sender"), nullptr, 64},
};

// The port's own refusal: digits, but no TCP port (0 stays accepted, as it always was).
const char* const kPortRange =
    QT_TRANSLATE_NOOP("EmailConfigWidget", "The port number must be in the range of 0 to 65535 !");

bool portOutOfRange(const QString& text)
{
    if (!EmailFieldRules::isDigits(text))
        return false;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 10);
    return !ok || value > 65535;
}

bool matches(int field, const QString& text)
{
    switch (field) {
    case EmailConfigWidget::Host:
        return EmailFieldRules::isHost(text);
    case EmailConfigWidget::Receiver:
    case EmailConfigWidget::User:
    case EmailConfigWidget::SenderEmail:
        return EmailFieldRules::isAddress(text);
    case EmailConfigWidget::Port:
        return EmailFieldRules::isDigits(text) && !portOutOfRange(text);
    case EmailConfigWidget::Timeout: {
        // Digits whose value fits the stored 32-bit number.
        bool ok = false;
        text.toInt(&ok, 10);
        return EmailFieldRules::isDigits(text) && ok;
    }
    default:
        return true;
    }
}

QString fromField(const char* field, size_t size)
{
    return QString::fromUtf8(field, int(strnlen(field, size)));
}

template <size_t N>
void toField(char (&field)[N], const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), std::min(size_t(bytes.size()), N - 1)); // checked to fit before
}

} // namespace

EmailConfigWidget::EmailConfigWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 10);
    layout->setSpacing(kRowSpacing);
    layout->setAlignment(Qt::AlignHCenter);
    for (int f = 0; f < FieldCount; ++f) {
        FieldState& s = m_fields[f];
        auto* rowWidget = new QWidget(this);
        rowWidget->setFixedWidth(500);
        s.row = rowWidget;
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        s.marker = new QLabel(QStringLiteral("*"), rowWidget);
        s.marker->setStyleSheet(QStringLiteral("QLabel{color:red;}"));
        s.marker->setFixedWidth(10);
        auto* label = new QLabel(tr(kFields[f].label), rowWidget);
        label->setFixedWidth(80);
        label->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
        s.edit = new QLineEdit(rowWidget);
        s.edit->setFixedHeight(25);
        s.edit->setPlaceholderText(tr("Please Input"));
        s.edit->setTextMargins(7, 0, 0, 0);
        s.edit->setStyleSheet(QStringLiteral("QLineEdit{color:black;background-color:white;}"));
        row->addWidget(s.marker);
        row->addWidget(label);
        row->addSpacing(10);
        row->addWidget(s.edit, 1);
        if (f == Timeout) {
            auto* unit = new QLabel(QStringLiteral("ms"), rowWidget);
            unit->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
            row->addSpacing(5);
            row->addWidget(unit);
        }
        if (kFields[f].message) {
            // The message lies in the 30 pixels below its row, outside the layout, so that
            // showing it moves neither the rows below nor the buttons.
            s.message = new QLabel(QString(17, QLatin1Char(' ')) + tr(kFields[f].message), this);
            s.message->setStyleSheet(QStringLiteral("QLabel{color:red;}"));
            s.message->hide();
            rowWidget->installEventFilter(this);
        }
        layout->addWidget(rowWidget);
    }
    m_fields[Password].edit->setEchoMode(QLineEdit::Password);
    m_showPassword = m_fields[Password].edit->addAction(QIcon(QStringLiteral(":/sysButton/invisible")),
                                                        QLineEdit::TrailingPosition);
    m_cancel = SetupLook::makeButton(tr("Cancel"), this);
    m_save = SetupLook::makeButton(tr("Save"), this);
    auto* buttons = new QHBoxLayout;
    // Only the 20 pixels between the two, and Save flush with the edits' right edge.
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addSpacing(20);
    buttons->addWidget(m_save);
    auto* buttonRow = new QWidget(this);
    buttonRow->setFixedWidth(500);
    buttonRow->setLayout(buttons);
    layout->addWidget(buttonRow);
    layout->addStretch();

    connect(m_fields[Host].edit, &QLineEdit::textChanged, this, &EmailConfigWidget::onSlotMailboxHostChanged);
    connect(m_fields[Receiver].edit, &QLineEdit::textChanged, this, &EmailConfigWidget::onSlotReceiverChanged);
    connect(m_fields[Port].edit, &QLineEdit::textChanged, this, &EmailConfigWidget::onSlotPortChanged);
    connect(m_fields[User].edit, &QLineEdit::textChanged, this, &EmailConfigWidget::onSlotUserNameChanged);
    connect(m_fields[Password].edit, &QLineEdit::textChanged, this, &EmailConfigWidget::onSlotPasswordChanged);
    connect(m_fields[Timeout].edit, &QLineEdit::textChanged, this, &EmailConfigWidget::onSlotTimeoutChanged);
    connect(m_fields[SenderEmail].edit, &QLineEdit::textChanged, this, &EmailConfigWidget::onSlotSenderEmailChanged);
    connect(m_fields[Sender].edit, &QLineEdit::textChanged, this, &EmailConfigWidget::onSlotSenderChanged);
    connect(m_showPassword, &QAction::triggered, this, &EmailConfigWidget::onSlotShowPasswordPressed);
    connect(m_cancel, &QPushButton::clicked, this, &EmailConfigWidget::onSlotCancel);
    connect(m_save, &QPushButton::clicked, this, &EmailConfigWidget::onSlotSave);
    // The configuration database is opened once by the main window; the form only reads
    // and writes through it.
    loadEmailConfig();
}

void EmailConfigWidget::check(int field, const QString& text)
{
    FieldState& s = m_fields[field];
    if (text.isEmpty()) {
        s.marker->setText(QStringLiteral("*"));
        if (s.message)
            s.message->hide();
        s.valid = false;
        return;
    }
    s.marker->clear();
    // A value too long for its stored field is refused, never cut.
    const bool ok = matches(field, text) && (kFields[field].width == 0 || EmailFieldRules::fits(text, kFields[field].width));
    if (s.message) {
        // The port says why its digits are refused; every other field keeps its format text.
        if (field == Port)
            s.message->setText(QString(17, QLatin1Char(' ')) +
                               tr(portOutOfRange(text) ? kPortRange : kFields[field].message));
        placeMessage(field);
        s.message->setVisible(!ok);
        s.message->raise();
    }
    if (ok)
        s.accepted = text;
    s.valid = ok;
}

bool EmailConfigWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        for (int f = 0; f < FieldCount; ++f) {
            if (m_fields[f].row == watched)
                placeMessage(f);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EmailConfigWidget::placeMessage(int field)
{
    const FieldState& s = m_fields[field];
    if (!s.message)
        return;
    const QRect row = s.row->geometry();
    s.message->setGeometry(row.x(), row.bottom() + 1 + kMessageGap, row.width(),
                           qMin(s.message->sizeHint().height(), kRowSpacing - kMessageGap));
}

void EmailConfigWidget::onSlotMailboxHostChanged(const QString& t) { check(Host, t); }
void EmailConfigWidget::onSlotReceiverChanged(const QString& t) { check(Receiver, t); }
void EmailConfigWidget::onSlotPortChanged(const QString& t) { check(Port, t); }
void EmailConfigWidget::onSlotUserNameChanged(const QString& t) { check(User, t); }
void EmailConfigWidget::onSlotPasswordChanged(const QString& t) { check(Password, t); }
void EmailConfigWidget::onSlotTimeoutChanged(const QString& t) { check(Timeout, t); }
void EmailConfigWidget::onSlotSenderEmailChanged(const QString& t) { check(SenderEmail, t); }
void EmailConfigWidget::onSlotSenderChanged(const QString& t) { check(Sender, t); }

void EmailConfigWidget::onSlotShowPasswordPressed()
{
    QLineEdit* edit = m_fields[Password].edit;
    if (!m_passwordShown) {
        edit->setEchoMode(QLineEdit::Normal);
        m_showPassword->setIcon(QIcon(QStringLiteral(":/sysButton/visible")));
    } else {
        edit->setEchoMode(QLineEdit::Password);
        m_showPassword->setIcon(QIcon(QStringLiteral(":/sysButton/invisible")));
    }
    m_passwordShown = !m_passwordShown;
}

void EmailConfigWidget::loadEmailConfig()
{
    EmailConfigRecord record;
    if (BaseDataDatabase::instance()->getEmailConfig(record)) {
        m_fields[Host].accepted = fromField(record.mailHost, sizeof record.mailHost);
        m_fields[Receiver].accepted = fromField(record.mailReceiver, sizeof record.mailReceiver);
        m_fields[Port].accepted = QString::number(record.mailPort);
        m_fields[User].accepted = fromField(record.mailUser, sizeof record.mailUser);
        // A password sealed by another installation reads as empty: it must be entered again.
        m_fields[Password].accepted = fromField(record.mailPass, sizeof record.mailPass);
        m_fields[Timeout].accepted = QString::number(record.timeOut);
        m_fields[SenderEmail].accepted = fromField(record.mailSender, sizeof record.mailSender);
        m_fields[Sender].accepted = fromField(record.nameSender, sizeof record.nameSender);
    }
    for (int f = 0; f < FieldCount; ++f) {
        const QString value = m_fields[f].accepted;
        m_fields[f].edit->setText(value);
        check(f, value); // also when the text did not change
    }
}

void EmailConfigWidget::onSlotCancel()
{
    loadEmailConfig();
    emit signalCancel();
}

void EmailConfigWidget::onSlotSave()
{
    for (const FieldState& s : m_fields) {
        if (s.edit->text().isEmpty()) {
            SetupPrompt::notice(tr("Please enter the necessary information!"));
            return;
        }
    }
    for (const FieldState& s : m_fields) {
        if (!s.valid) {
            // A port beyond 65535 could never be reached: the notice names the range.
            const bool port = &s == &m_fields[Port] && portOutOfRange(s.edit->text());
            SetupPrompt::notice(port ? tr(kPortRange) : tr("Please enter the correct information!"));
            return;
        }
    }
    EmailConfigRecord record;
    toField(record.company, QStringLiteral("Dorv"));
    toField(record.mailHost, m_fields[Host].accepted);
    toField(record.mailReceiver, m_fields[Receiver].accepted);
    toField(record.mailPass, m_fields[Password].accepted);
    toField(record.mailSender, m_fields[SenderEmail].accepted);
    toField(record.mailUser, m_fields[User].accepted);
    toField(record.nameSender, m_fields[Sender].accepted);
    record.mailPort = m_fields[Port].accepted.toInt();
    record.timeOut = m_fields[Timeout].accepted.toInt();
    if (BaseDataDatabase::instance()->setEmailConfig(record) != 0)
        return;
    SetupPrompt::notice(tr("Save email info success!"));
    emit signalSaveEmailConfigSuccess();
}

void EmailConfigWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
    QWidget::paintEvent(event);
}
