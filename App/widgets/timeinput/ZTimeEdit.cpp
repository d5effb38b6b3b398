/*
 * Builds a framed row of two click-only fields, a separator and a clear button, and keeps each
 * time twice: as short text on screen and as full text in a member. The setters write both copies,
 * while getTime reads only the members, so the year missing from the screen is not lost. A click
 * on either field travels through one shared slot, which tells the owner which of the two it was.
 */
#include "timeinput/ZTimeEdit.h"

#include "hostservices/InputResources.h"
#include "picturebuttons/PushButton.h"
#include "timeinput/ZLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

const QString kStoredForm = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// In Qt, "hh" without an AM/PM marker already counts 0 to 23, so text written with kStoredForm
// reads back unchanged: 14:07:09 stays 14:07:09.
const QString kReadForm = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kShownForm = QStringLiteral("MM-dd hh:mm:ss");
const QString kFieldSheet = QStringLiteral(
    "QLineEdit{color:white;background-color:transparent;font-size:11px;border:0px;}");

// The year is dropped to fit the narrow field: 2024-03-05 14:07:09 shows as "03-05 14:07:09". An
// invalid time gives empty text, which brings the placeholder back.
void showTime(ZLineEdit* field, const QDateTime& t)
{
    field->setText(t.toString(kShownForm));
    field->deselect();
    field->setCursorPosition(0);
}

} // namespace

ZTimeEdit::ZTimeEdit(QWidget* parent)
    : QLineEdit(parent)
{
    ensureInputWidgetResources();
    m_startEdit = new ZLineEdit(this);
    m_stopEdit = new ZLineEdit(this);
    m_startEdit->setCursorPosition(0);
    m_stopEdit->setCursorPosition(0);

    auto* holder = new QWidget(this);
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    m_clearButton = new PushButton(holder);
    m_clearButton->setPicName(QStringLiteral(":/iconButton/rili-icon"));
    holderLayout->addWidget(m_clearButton);

    m_separator = new QLabel(QStringLiteral("--"), this);

    m_startEdit->setPlaceholderText(tr("Start Time"));
    m_stopEdit->setPlaceholderText(tr("Stop Time"));
    for (ZLineEdit* field : {m_startEdit, m_stopEdit}) {
        field->setAlignment(Qt::AlignCenter);
        field->setFixedSize(85, 30);
        field->setStyleSheet(kFieldSheet);
    }
    m_separator->setAlignment(Qt::AlignCenter);
    m_separator->setStyleSheet(QStringLiteral("border:0px"));
    holder->setStyleSheet(QStringLiteral("border:0px"));

    setFixedHeight(30);
    // A sheet without a selector also reaches the child widgets, which is why the fields,
    // separator and holder each set a zero border of their own.
    setStyleSheet(QStringLiteral("background-color:transparent;border-style:solid;border-width:1px;"
                                 "border-color:#8f8f8f;border-radius:2px;"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_startEdit);
    layout->addWidget(m_separator);
    layout->addWidget(m_stopEdit);
    layout->addWidget(holder);
    layout->addSpacing(1);

    connect(m_startEdit, SIGNAL(signalClick()), this, SLOT(onSlotShowCalendar()));
    connect(m_stopEdit, SIGNAL(signalClick()), this, SLOT(onSlotShowCalendar()));
    connect(m_clearButton, SIGNAL(clicked()), this, SLOT(onSlotClear()));
}

void ZTimeEdit::setStartTime(const QDateTime& t)
{
    showTime(m_startEdit, t);
    m_startText = t.toString(kStoredForm);
}

void ZTimeEdit::setStopTime(const QDateTime& t)
{
    showTime(m_stopEdit, t);
    m_stopText = t.toString(kStoredForm);
}

// A time that was never set, or was set from an invalid value, comes back as an invalid QDateTime,
// so callers must check isValid().
void ZTimeEdit::getTime(QDateTime& start, QDateTime& stop) const
{
    start = QDateTime::fromString(m_startText, kReadForm);
    stop = QDateTime::fromString(m_stopText, kReadForm);
}

void ZTimeEdit::onSlotShowCalendar()
{
    // sender() is null when the slot is called directly, and then nothing is emitted.
    const QObject* from = sender();
    if (from == m_startEdit)
        emit signalShowCalendar(0);
    else if (from == m_stopEdit)
        emit signalShowCalendar(1);
}

void ZTimeEdit::onSlotClear()
{
    m_startEdit->setText(QString());
    m_stopEdit->setText(QString());
    // Only the shown texts go, so the placeholders come back; the stored times stay, and the
    // next search still uses them.
}
