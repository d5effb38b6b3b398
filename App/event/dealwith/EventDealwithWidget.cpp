/*
 * Builds the handling form, fills it from one alarm record and writes the operator's decision back
 * to the alarm database. setEventInfo() copies the record into m_record and picks the editable or
 * the read-only page by its result. The OK and Update handlers change a copy of m_record and take
 * it over once the database has accepted it, so a failed write leaves the form as it was. Mail is
 * handed to m_worker, whose finished signal gives the Email button back.
 */
#include "EventDealwithWidget.h"

#include "EventPlayWidget.h"
#include "AlarmEmail.h"
#include "CCommon.h"
#include "EventPlanManage.h"
#include "LogRecords.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "Theme.h"
#include "alarm/SqlEventDatabase.h"
#include "basedata/BaseDataDatabase.h"
#include "common/AlarmPicture.h"
#include "common/EventPrompt.h"
#include "common/EventTexts.h"
#include "common/MailSettings.h"
#include "common/MailWorker.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QLabel* caption(const QString& text, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setMinimumWidth(60);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// The label may show a shortened text, so the tooltip carries the full one.
void setElided(QLabel* label, const QString& text)
{
    label->setText(CCommon::ElideText(label->font(), text, 114));
    label->setToolTip(text);
}

// Breaks text into lines no wider than width pixels.
QString splitTextByWidth(const QFontMetrics& fm, const QString& text, int width)
{
    QString out;
    QString line;
    for (const QChar c : text) {
        // Breaks between characters, not words. The isEmpty() test lets a single character wider
        // than the limit have a line of its own instead of leaving an empty line before it. With
        // characters 10 pixels wide and a width of 130, 13 fit on a line and the 14th starts the
        // next.
        if (!line.isEmpty() && fm.horizontalAdvance(line + c) > width) {
            out += line + QLatin1Char('\n');
            line.clear();
        }
        line += c;
    }
    return out + line;
}

} // namespace

EventDealwithWidget::EventDealwithWidget(QWidget* parent) : QWidget(parent)
{
    m_player = new EventPlayWidget(this);
    m_player->setFixedSize(500, 400);
    m_device = new QLabel(this);
    m_channel = new QLabel(this);
    m_type = new QLabel(this);
    m_time = new QLabel(this);
    auto* detail = new QGridLayout;
    detail->setColumnMinimumWidth(0, 110);
    detail->setColumnStretch(1, 1);
    detail->addWidget(caption(tr("Event Detail"), this, true), 0, 0, 1, 2);
    detail->addWidget(caption(tr("Device:"), this), 1, 0);
    detail->addWidget(m_device, 1, 1);
    detail->addWidget(caption(tr("Channel:"), this), 2, 0);
    detail->addWidget(m_channel, 2, 1);
    detail->addWidget(caption(tr("Type:"), this), 3, 0);
    detail->addWidget(m_type, 3, 1);
    detail->addWidget(caption(tr("Time:"), this), 4, 0);
    detail->addWidget(m_time, 4, 1);
    detail->addWidget(caption(tr("Handing"), this, true), 5, 0, 1, 2);

    m_pages = new QStackedWidget(this);
    auto* edit = new QWidget(m_pages);
    auto* editGrid = new QGridLayout(edit);
    editGrid->setColumnMinimumWidth(0, 110);
    editGrid->addWidget(caption(tr("Dispose:"), edit), 0, 0);
    // The order matters: index 0, 1 and 2 are stored as 100, 1001 and 1002 by onClickedDealwith(),
    // and setEventInfo() checks the buttons by the same indexes. As children of one parent the
    // radio buttons exclude each other without a button group.
    const QString texts[3] = {tr("Alarm Receipt"), tr("Disposed"), tr("Ignored")};
    for (int i = 0; i < 3; ++i) {
        m_radios[i] = new QRadioButton(texts[i], edit);
        editGrid->addWidget(m_radios[i], i, 1);
    }
    m_opinion = new QTextEdit(edit);
    m_opinion->setFixedSize(130, 160);
    m_opinion->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* opinionCaption = caption(tr("Opinion:"), edit);
    opinionCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    editGrid->addWidget(opinionCaption, 3, 0);
    editGrid->addWidget(m_opinion, 3, 1);
    auto* view = new QWidget(m_pages);
    auto* viewGrid = new QGridLayout(view);
    viewGrid->setColumnMinimumWidth(0, 110);
    m_resultLabel = new QLabel(view);
    m_opinionLabel = new QLabel(view);
    m_opinionLabel->setFixedSize(130, 180);
    m_opinionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_opinionLabel->setStyleSheet(QStringLiteral("QLabel{ border:1px solid white; }"));
    m_operator = new QLabel(view);
    m_operationTime = new QLabel(view);
    viewGrid->addWidget(caption(tr("Dispose:"), view), 0, 0);
    viewGrid->addWidget(m_resultLabel, 0, 1);
    viewGrid->addWidget(caption(tr("Opinion:"), view), 1, 0);
    viewGrid->addWidget(m_opinionLabel, 1, 1);
    viewGrid->addWidget(caption(tr("Operator:"), view), 2, 0);
    viewGrid->addWidget(m_operator, 2, 1);
    viewGrid->addWidget(caption(tr("Operation Time:"), view), 3, 0);
    viewGrid->addWidget(m_operationTime, 3, 1);
    // Page 0 is the editable form and page 1 the read-only view; setEventInfo() switches by these
    // numbers.
    m_pages->addWidget(edit);
    m_pages->addWidget(view);
    m_pages->setCurrentIndex(0);

    m_update = new ZPressButton(this);
    m_update->setText(tr("Update"));
    m_email = new ZPressButton(this);
    m_email->setText(tr("Email"));
    m_ok = new ZPressButton(this);
    m_ok->setText(tr("OK"));
    auto* buttons = new QHBoxLayout;
    for (ZPressButton* b : {m_update, m_email, m_ok}) {
        b->setFixedSize(72, 24);
        b->setButtonColors(Theme::instance()->selectedColor(), Theme::instance()->selectedColor(), Qt::white);
        buttons->addWidget(b);
    }
    auto* right = new QVBoxLayout;
    right->addLayout(detail);
    right->addWidget(m_pages);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 5);
    layout->addWidget(m_player);
    layout->addLayout(right);
    setStyleSheet(QStringLiteral("QLabel{ color:white; }QLineEdit,QTextEdit{ border:1px solid white; }"
                                 "QRadioButton{ color:white; }QRadioButton::indicator:checked{ image:url(:/common/radio_checked); }"
                                 "QRadioButton::indicator:unchecked{ image:url(:/common/radio_normal); }"));

    m_worker = new MailWorker(this);
    // This is the one place that enables the Email button again after a mail was started.
    // mailFinished goes out after the prompt has returned, not when the worker finishes.
    connect(m_worker, &MailWorker::finished, this, [this](bool sent) {
        m_email->setEnabled(true);
        EventPrompt::ask(sent ? tr("Send mail success!") : tr("Send mail fail!"), ZMessageBox::Ok);
        emit mailFinished(sent);
    });
    connect(m_update, &QPushButton::clicked, this, &EventDealwithWidget::onClickedUpdate);
    connect(m_ok, &QPushButton::clicked, this, &EventDealwithWidget::onClickedDealwith);
    connect(m_email, &QPushButton::clicked, this, &EventDealwithWidget::onClickedSendEmail);
    connect(m_opinion, &QTextEdit::textChanged, this, &EventDealwithWidget::onSlotlimitTextEditTextCount);
}

// Loads an alarm into the form. A null record is ignored and the previous alarm stays shown. The
// record is copied, so the caller's object need not outlive the call.
void EventDealwithWidget::setEventInfo(const EventDBInfo* r)
{
    if (!r)
        return;
    m_record = *r;
    setElided(m_device, EventTexts::deviceText(r->dev));
    setElided(m_channel, EventTexts::channelText(*r));
    m_time->setText(QString::fromUtf8(r->alarmtime));
    setElided(m_type, EventPlanManage::getInstance()->getEventTypeName(r->alarmsubtype));
    const QString opinion = QString::fromUtf8(r->dealView);
    // setPlainText() fires textChanged, so a stored opinion longer than kOpinionLimit is cut in
    // the editor right here. The read-only label below is filled from the uncut text.
    m_opinion->setPlainText(opinion);
    const QFontMetrics fm(m_opinionLabel->font());
    // The label does not wrap by itself, so text wider than 130 pixels gets its line breaks here;
    // text of exactly 130 pixels is left alone.
    m_opinionLabel->setText(fm.horizontalAdvance(opinion) >= 131 ? splitTextByWidth(fm, opinion, 130) : opinion);
    // 1001 and 1002 are final results: the view page is shown and OK is hidden, so the decision
    // can't be entered again from this form.
    if (r->dealresult == 1001 || r->dealresult == 1002) {
        m_resultLabel->setText(r->dealresult == 1001 ? tr("Disposed") : tr("Ignored"));
        m_pages->setCurrentIndex(1);
        m_ok->hide();
        // 0 (no result yet) and 100 (receipt) are still open, so the operator can go on to dispose
        // of or ignore the alarm. Both start with the receipt button checked.
        m_radios[r->dealresult == 1001 ? 1 : 2]->setChecked(true);
    } else if (r->dealresult == 0 || r->dealresult == 100) {
        m_pages->setCurrentIndex(0);
        m_ok->show();
        m_radios[0]->setChecked(true);
    } else {
        m_radios[0]->setChecked(true);
    }
    m_operator->setText(QString::fromUtf8(r->dealMan));
    m_operationTime->setText(QString::fromUtf8(r->dealTime));
    // The player stops whatever it is running for its previous alarm before it takes this one.
    m_player->setEventInfo(m_record);
    update();
}

void EventDealwithWidget::stopRecordPlayback()
{
    if (m_player->isPlaying())
        m_player->stopPlaying();
}

// Stores the chosen result, the opinion, the operator and the time, then asks to be closed. All of
// it goes into a copy first, so m_record still matches the database if the update fails.
void EventDealwithWidget::onClickedDealwith()
{
    const QString opinion = m_opinion->toPlainText();
    int result = 0;
    if (m_radios[0]->isChecked())
        result = 100;
    else if (m_radios[1]->isChecked())
        result = 1001;
    else if (m_radios[2]->isChecked())
        result = 1002;
    EventDBInfo changed = m_record;
    // The state becomes 100 for all three choices; the result field tells them apart.
    changed.dealstate = 100;
    changed.dealresult = result;
    // Disposed (1001) and Ignored (1002) clear the mark, while a receipt (100) keeps it.
    if (result > 1000)
        changed.marked = 0;
    const QString user = CCommon::GetInstance()->GetCurrentUserName();
    UserRecord filter;
    UserRecord* users = nullptr;
    int count = 0;
    // The operator's name is written only if the current user is found among the stored users;
    // otherwise dealMan keeps the value it had in the record.
    if (SqlLogDatabase::instance()->queryUsers(filter, &users, &count) > 0 && users) {
        for (int i = 0; i < count; ++i) {
            if (QString::fromUtf8(users[i].name) == user) {
                SqlRecordText::copy(changed.dealMan, user);
                break;
            }
        }
    }
    // Stands outside the if so that the array is released on every path, also when no name
    // matched.
    SqlLogDatabase::freeUsers(users, count);
    SqlRecordText::copy(changed.dealView, opinion);
    // Local time as text; setEventInfo() later shows it unchanged.
    SqlRecordText::copy(changed.dealTime, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    if (!SqlEventDatabase::instance()->updateAlarm(&changed, false)) {
        // Not stored: the alarm stays open with the operator's input, and says so.
        EventPrompt::ask(tr("Failed to save the alarm handling!"), ZMessageBox::Ok);
        return;
    }
    m_record = changed;
    // Goes out before closeMe, so it still carries this alarm's device and channel even if a
    // receiver of closeMe loads another record into the form.
    emit SetEmapItemDealAlarm(m_record.dev, m_record.chan);
    emit closeMe();
}

void EventDealwithWidget::onClickedUpdate()
{
    // Level 4 is the highest Update can reach: 3 is raised to 4, and from 4 on the click does
    // nothing and shows no prompt.
    if (m_record.alarmlevel > 3)
        return;
    EventDBInfo raised = m_record;
    raised.alarmlevel += 1;
    if (SqlEventDatabase::instance()->updateAlarm(&raised, true)) {
        // Taken over after the write succeeded, so a second click raises from the stored level and
        // a failed one can be repeated from the same level.
        m_record = raised;
        EventPrompt::ask(tr("Upgrade alarm success!"), ZMessageBox::Ok);
    } else {
        EventPrompt::ask(tr("Upgrade alarm failed!"), ZMessageBox::Ok);
    }
}

void EventDealwithWidget::onClickedSendEmail()
{
    EmailConfigRecord config;
    BaseDataDatabase* store = BaseDataDatabase::instance();
    // No mail settings yet: the operator enters them here and the mail goes out with them.
    if (!mailSettingsReady())
        return;
    // Read after mailSettingsReady(), so settings the operator has just entered are included.
    if (!store || !store->getEmailConfig(config)) {
        EventPrompt::ask(tr("Send mail fail!"), ZMessageBox::Ok);
        return;
    }
    // The field is a fixed-size array that may be filled to its end without a terminator, so
    // qstrnlen() bounds the length.
    const QString receiver = QString::fromLocal8Bit(config.mailReceiver,
                                                    static_cast<int>(qstrnlen(config.mailReceiver, sizeof(config.mailReceiver))));
    const QString typeName = EventPlanManage::getInstance()->getEventTypeName(m_record.alarmsubtype);
    const QString subject = alarmEmailSubject(typeName);
    const QString body = alarmEmailBody(EventTexts::mailChannelText(m_record), EventTexts::mailDeviceName(m_record.dev), typeName);
    // The button is disabled only when the worker accepted the job, because no finished signal can
    // be counted on to enable it again after a refused start.
    if (m_worker->start(config, QStringList{receiver}, AlarmPicture::trusted(m_record.picture), subject, body))
        m_email->setEnabled(false);
}

// Closes without storing anything; what was typed is not written to the record.
void EventDealwithWidget::onClickedCancel()
{
    emit closeMe();
}

// Keeps the opinion within kOpinionLimit by removing what was just entered before the cursor, not
// the end of the text. Example: 10 characters pasted at position 20 of a 100-character text give n
// = 110, p = 30 and excess = 5; positions 25 to 29 are removed, 105 characters remain and the
// cursor goes to 25.
void EventDealwithWidget::onSlotlimitTextEditTextCount()
{
    const QString text = m_opinion->toPlainText();
    const int n = text.length();
    if (n <= kOpinionLimit)
        return;
    QTextCursor cursor = m_opinion->textCursor();
    const int p = cursor.position();
    const int excess = n - kOpinionLimit;
    const int from = qMax(0, p - excess);
    QString trimmed = text;
    trimmed.remove(from, p - from);
    // Needed when fewer characters than the excess stand before the cursor, for example with the
    // cursor at 0: nothing could be removed there, so the end is cut.
    if (trimmed.length() > kOpinionLimit)
        trimmed.truncate(kOpinionLimit);
    // Keeps setPlainText() from calling this slot again through textChanged.
    const QSignalBlocker block(m_opinion);
    m_opinion->setPlainText(trimmed);
    // Replacing the text moves the cursor to the start, so it is fetched again and put back where
    // the removal began.
    cursor = m_opinion->textCursor();
    cursor.setPosition(qBound(0, from, trimmed.length()));
    m_opinion->setTextCursor(cursor);
}
