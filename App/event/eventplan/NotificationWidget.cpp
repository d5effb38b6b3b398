/*
 * Builds four rows of switch, title and text, and keeps one bool per switch beside it. When the
 * operator turns a switch, the bool changes and the flag goes to the transfer station under the
 * row's field code. Turning mail on takes a detour through onMailOn, which first makes sure that
 * mail settings exist. Loading and resetting go through setRow, which sets bool and switch
 * together and makes no station call of its own.
 */
#include "NotificationWidget.h"

#include "basedata/BaseDataDatabase.h"
#include "EventPlanDataTransferStation.h"
#include "Theme.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/SwitchButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Shared by all instances and empty until the program installs a dialog; onMailOn tests for that
// before calling it.
NotificationWidget::MailSettingsDialog& mailDialog()
{
    static NotificationWidget::MailSettingsDialog dialog;
    return dialog;
}

// Just the success of the read counts; the record itself is dropped. Without a database instance
// the answer is false.
bool hasMailSettings()
{
    EmailConfigRecord config{};
    return BaseDataDatabase::instance() && BaseDataDatabase::instance()->getEmailConfig(config);
}
}  // namespace

// The dialog is looked up when the mail switch is turned on, so it may be installed before or
// after the widget is built.
void NotificationWidget::setMailSettingsDialog(MailSettingsDialog dialog)
{
    mailDialog() = std::move(dialog);
}

NotificationWidget::NotificationWidget(QWidget* parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));
    // Titles, texts and codes are parallel arrays: index i must mean the same switch in all three.
    // The order also fixes the row numbers used by loadItem and onMailOn, so moving an entry means
    // changing those as well.
    const QString titles[4] = {tr("Alarm Sound"), tr("Map Flickering"), tr("Send Mail"), tr("Alarm Popup")};
    const QString texts[4] = {
        tr("When the alarm is triggered, the local client computer sounds an alarm;\n(Local computer needs to be "
           "connected to a sound playback device)"),
        tr("When the alarm is triggered, if the channel has a point on the map,\nthen the point icon of the channel "
           "needs to be flashing;"),
        tr("When the Alarm is triggered, a message is sent to the email address\nconfigured by the client, sending a "
           "playback prompt with the Alarm Sound;"),
        tr("When the alarm is triggered, the client automatically pops up the alarm\ndetails window;"),
    };
    const int codes[4] = {EventPlanDataTransferStation::FieldAlarmSound, EventPlanDataTransferStation::FieldMapFlickering,
                          EventPlanDataTransferStation::FieldSendMail, EventPlanDataTransferStation::FieldAlarmPop};
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(14);
    QFont textFont;
    textFont.setPixelSize(11);
    const QColor line = Theme::instance()->labelBgColor();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 10);
    column->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        auto* toggle = new SwitchButton(this);
        auto* title = new QLabel(titles[i], this);
        title->setFont(titleFont);
        title->setFixedWidth(100);
        auto* text = new QLabel(texts[i], this);
        text->setFont(textFont);
        text->setFixedWidth(410);
        auto* row = new QHBoxLayout();
        row->addWidget(toggle);
        row->addSpacing(10);
        row->addWidget(title);
        row->addStretch();
        row->addWidget(text);
        column->addLayout(row);
        auto* separator = new QWidget(this);
        separator->setFixedHeight(1);
        // With the side margins of 10 each, this line gives the layout a minimum width of 1020.
        separator->setMinimumWidth(1000);
        separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        separator->setAttribute(Qt::WA_StyledBackground);
        separator->setStyleSheet(
            QStringLiteral("background-color:rgb(%1,%2,%3);").arg(line.red()).arg(line.green()).arg(line.blue()));
        auto* lineLayout = new QHBoxLayout();
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->addWidget(separator);
        column->addLayout(lineLayout);
        m_switches.append(toggle);
        m_states.append(false);
        // Copied into the lambdas by value, because the codes array ends with the constructor
        // while the connections live on.
        const int code = codes[i];
        connect(toggle, &SwitchButton::signalturnOff, this, [this, i, code] {
            m_states[i] = false;
            EventPlanDataTransferStation::getInstance()->setItemFlag(false, code);
        });
        // Turning mail on can be refused, so it gets its own handler; turning it off needs no
        // check and uses the common one above.
        if (code == EventPlanDataTransferStation::FieldSendMail) {
            connect(toggle, &SwitchButton::signalturnOn, this, &NotificationWidget::onMailOn);
        } else {
            connect(toggle, &SwitchButton::signalturnOn, this, [this, i, code] {
                m_states[i] = true;
                EventPlanDataTransferStation::getInstance()->setItemFlag(true, code);
            });
        }
    }
}

// Runs after the switch has already been turned on. Stored settings are enough; without them the
// installed dialog must return 1, and with no dialog a prompt is shown and the answer stays no.
void NotificationWidget::onMailOn()
{
    bool stored = hasMailSettings();
    if (!stored) {
        if (mailDialog()) {
            stored = mailDialog()() == 1;
        } else {
            EventPrompt::ask(tr("Please set up the e-mail settings first!"), ZMessageBox::Ok);
        }
    }
    if (stored) {
        // Index 2 here and row 3 below are the same mail switch, counted from zero and from one.
        m_states[2] = true;
        EventPlanDataTransferStation::getInstance()->setItemFlag(true, EventPlanDataTransferStation::FieldSendMail);
    } else {
        // Refused: the switch goes back to off, and no request to turn the flag on reaches the
        // station.
        setRow(3, false);
    }
}

// Row counts from 1 to 4 and is used unchecked as index row - 1, so other values are out of range.
void NotificationWidget::setRow(int row, bool on)
{
    m_states[row - 1] = on;
    m_switches[row - 1]->setSwitchState(on);
}

// A null item turns all four switches off, so no state of the previous item stays visible.
void NotificationWidget::loadItem(const EventPlanItemPtr& item)
{
    if (!item) {
        resetItem();
        return;
    }
    setRow(1, item->AlarmSound);
    setRow(2, item->MapFlickering);
    setRow(3, item->SendMail);
    setRow(4, item->AlarmPop);
}

void NotificationWidget::resetItem()
{
    for (int row = 1; row <= 4; ++row) {
        setRow(row, false);
    }
}

void NotificationWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
}
