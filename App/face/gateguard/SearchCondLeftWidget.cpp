#include "SearchCondLeftWidget.h"

#include "CGateGuardManager.h"
#include "GatePrompt.h"
#include "GateTableLook.h"
#include "RecordText.h"
#include "buttons/MyPushButton.h"
#include "calendar/HCalendarWidget.h"
#include "devicetree/DeviceTree.h"
#include "picturebuttons/PushButton.h"

#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cstring>
#include <vector>

namespace {
constexpr int kPersonRoom = 6000;
const char kDateTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

void putTime(Mrl_TimeInfo& t, const QDateTime& dt)
{
    t.year = static_cast<int16_t>(dt.date().year());
    t.month = static_cast<int16_t>(dt.date().month());
    t.day = static_cast<int16_t>(dt.date().day());
    t.hour = static_cast<int16_t>(dt.time().hour());
    t.minute = static_cast<int16_t>(dt.time().minute());
    t.second = static_cast<int16_t>(dt.time().second());
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFixedSize(75, 23);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
}  // namespace

SearchCondLeftWidget::SearchCondLeftWidget(QWidget* parent)
    : QWidget(parent)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    setFont(font);

    QWidget* treePane = gateguard::makeTreePane(this, false, &m_tree);

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    m_start = new QDateTimeEdit(this);
    m_start->setDisplayFormat(QLatin1String(kDateTimeFormat));
    m_start->setDateTime(QDateTime::fromString(today + QStringLiteral(" 00:00:00"), QLatin1String(kDateTimeFormat)));
    m_end = new QDateTimeEdit(this);
    m_end->setDisplayFormat(QLatin1String(kDateTimeFormat));
    m_end->setDateTime(QDateTime::fromString(today + QStringLiteral(" 23:59:59"), QLatin1String(kDateTimeFormat)));
    m_startButton = new PushButton(this);
    m_startButton->setPicName(QStringLiteral(":/iconButton/rili-icon"));
    m_endButton = new PushButton(this);
    m_endButton->setPicName(QStringLiteral(":/iconButton/rili-icon"));
    m_calendar = new HCalendarWidget(this);
    m_calendar->hide();

    m_type = new QComboBox(this);
    m_type->setFixedSize(150, 23);
    m_type->addItems({tr("All"), tr("Stranger"), tr("By Condition")});
    m_type->setStyleSheet(QStringLiteral(
        "QComboBox{border:1px solid #bbbbbb;}"
        "QComboBox::down-arrow{image:url(:/realCtrlBar/down_arrow1);}"
        "QComboBox::down-arrow:hover,QComboBox::down-arrow:pressed{image:url(:/realCtrlBar/down_arrow_hover1);}"));
    m_name = new QLineEdit(this);
    m_name->setFixedSize(150, 23);
    m_name->setEnabled(false);
    m_name->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[\u4e00-\u9fa5a-zA-Z]+$")), m_name));
    m_ic = new QLineEdit(this);
    m_ic->setFixedSize(150, 23);
    m_ic->setEnabled(false);
    m_ic->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^([0-9]{1,24})$")), m_ic));
    m_search = new MyPushButton(tr("Search"), this);
    m_search->setFixedSize(210, 23);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(5, 10, 5, 10);
    grid->setSpacing(10);
    auto* startCaption = new QLabel(tr("Start Time"), this);
    startCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* endCaption = new QLabel(tr("End Time"), this);
    endCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(startCaption, 0, 0);
    grid->addWidget(m_start, 0, 1, 1, 2);
    grid->addWidget(m_startButton, 0, 3);
    grid->addWidget(endCaption, 1, 0);
    grid->addWidget(m_end, 1, 1, 1, 2);
    grid->addWidget(m_endButton, 1, 3);
    grid->addWidget(caption(tr("Search Type"), this), 2, 0);
    grid->addWidget(m_type, 2, 1, 1, 2);
    grid->addWidget(caption(tr("Name"), this), 3, 0);
    grid->addWidget(m_name, 3, 1, 1, 2);
    grid->addWidget(caption(tr("IC Number"), this), 4, 0);
    grid->addWidget(m_ic, 4, 1, 1, 2);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_search);
    buttonRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(treePane);
    layout->addLayout(grid);
    layout->addLayout(buttonRow);

    connect(m_startButton, &QPushButton::clicked, this, &SearchCondLeftWidget::popCalenderStart);
    connect(m_endButton, &QPushButton::clicked, this, &SearchCondLeftWidget::popCalenderStop);
    connect(m_calendar, &HCalendarWidget::clicked, this, &SearchCondLeftWidget::selectCurrentCalender);
    connect(m_type, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SearchCondLeftWidget::slotSearchTypeChanged);
    connect(m_search, &QPushButton::clicked, this, &SearchCondLeftWidget::slotSearchClicked);
    connect(m_tree, &DeviceTree::signalItemSeleted, this, &SearchCondLeftWidget::slotChangedGate);
    connect(m_name, &QLineEdit::textChanged, this, &SearchCondLeftWidget::slotNameFilter);
}

void SearchCondLeftWidget::popCalendar(int target, QDateTimeEdit* edit)
{
    // Only a calendar button opens the pop-up: a direct call has no button to sit beside and
    // leaves the date edit that the pop-up serves as it was.
    if (!sender())
        return;
    m_nCalendarTarget = target;
    m_calendar->moveToPoint(QCursor::pos()); // the pop-up is a window of its own: screen coordinates
    m_calendar->setDateTime(QDateTime::fromString(edit->text(), QLatin1String(kDateTimeFormat)));
    if (m_calendar->isHidden()) {
        m_calendar->show();
        m_calendar->raise();
    }
}

void SearchCondLeftWidget::popCalenderStart() { popCalendar(0, m_start); }
void SearchCondLeftWidget::popCalenderStop() { popCalendar(1, m_end); }

void SearchCondLeftWidget::selectCurrentCalender(const QDateTime& dateTime)
{
    if (m_nCalendarTarget == 0)
        m_start->setDateTime(dateTime);
    else if (m_nCalendarTarget == 1)
        m_end->setDateTime(dateTime);
    m_calendar->hide();
}

void SearchCondLeftWidget::slotSearchTypeChanged(int index)
{
    const bool byCondition = index == 2;
    if (!byCondition) {
        m_name->clear();
        m_ic->clear();
    }
    m_name->setEnabled(byCondition);
    m_ic->setEnabled(byCondition);
}

void SearchCondLeftWidget::slotChangedGate(TreeNodeData node)
{
    m_nDevId = node.deviceId;
}

void SearchCondLeftWidget::slotNameFilter(const QString& text)
{
    static const char* const dropped[] = {"【", "】", "？", "！", "·", "￥", "……", "（", "）", "——", "、",
                                          "：", "；", "“", "”", "’", "‘", "《", "》", "，", "。"};
    QString cleaned = text;
    for (const char* d : dropped)
        cleaned.remove(QString::fromUtf8(d));
    if (cleaned != text)
        m_name->setText(cleaned);
}

void SearchCondLeftWidget::slotSearchClicked(bool)
{
    emit signalResetRight();
    if (m_nDevId <= 0) {
        gateguard::tell(tr("No device is selected!"));
        return;
    }
    const QDateTime start = m_start->dateTime();
    const QDateTime end = m_end->dateTime();
    if (!(start < end)) {
        gateguard::tell(tr("End time must greater than begin time!"));
        return;
    }
    Mrl_RecordQuery condition{};
    condition.kind = 0;
    condition.length = -1;
    condition.index = 0;
    // The terminal gets the window too; the result panel still keeps only the span.
    condition.useTimeRange = 1;
    putTime(condition.startTime, start);
    putTime(condition.endTime, end);
    switch (m_type->currentIndex()) {
    case 0:
        std::strcpy(condition.personId, "-1");
        break;
    case 1:
        std::strcpy(condition.personId, "STRANGERBABY");
        break;
    default: {
        const QString name = m_name->text().trimmed();
        const QString ic = m_ic->text().trimmed();
        if (name.isEmpty() && ic.isEmpty()) {
            gateguard::tell(tr("Please input condition!"));
            return;
        }
        std::vector<Mrl_PersonInfo> persons(kPersonRoom);
        int count = 0;
        CGateGuardManager* manager = CGateGuardManager::instance();
        const Mrl_PersonInfo* match = nullptr;
        if (manager && manager->queryPerson(m_nDevId, persons.data(), kPersonRoom, &count)) {
            for (int i = 0; i < count && !match; ++i) {
                const bool nameOk = name.isEmpty() || QString::fromUtf8(persons[i].name) == name;
                const bool icOk = ic.isEmpty() || QString::fromUtf8(persons[i].idcardNum) == ic;
                if (nameOk && icOk)
                    match = &persons[i];
            }
        }
        if (!match) {
            gateguard::tell(tr("No Such Person!"));
            return;
        }
        // The terminal's id ends at its first NUL or at the end of its field.
        RecordText::putBytes(condition.personId, sizeof condition.personId,
                             QByteArray(match->id, static_cast<int>(::strnlen(match->id, sizeof match->id))));
        break;
    }
    }
    emit signalSearchAlarm(m_nDevId, &condition, start, end);
}
