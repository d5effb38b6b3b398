/*
 * Provides the three widgets the drawer is made of: a group header, a button for one alarm type,
 * and the panel that stacks those buttons. Header and button each hold a two-page stack, with a
 * mark on page 0 for mode 1 and a check box on page 1 for the other mode. User actions go up as
 * signals carrying the alarm type, from button to panel to the drawer. State set by code goes down
 * through setters that block the check box signals, which keeps a group and its entries from
 * triggering each other in a loop.
 */
#include "EventDrawerParts.h"

#include "Theme.h"
#include "tablecells/CheckBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Gives the red, green and blue parts as a list for a style sheet's rgb(...), such as "45,58,80";
// alpha is dropped.
QString rgb(const QColor& c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}
}  // namespace

// ---- group header ---------------------------------------------------------------------------

EventDrawerButton::EventDrawerButton(int mainType, const QString& name, int mode, QWidget* parent)
    : QPushButton(parent)
    , m_mainType(mainType)
    , m_closed(QStringLiteral(":/deviceTree/closed"))
    , m_open(QStringLiteral(":/deviceTree/open"))
{
    setFixedHeight(28);
    setStyleSheet(QStringLiteral("QPushButton{background-color:rgb(%1);border:none;border-style:solid;}"
                                 "QLabel{color:#ffffff}")
                      .arg(rgb(Theme::instance()->labelBgColor())));
    // The stack has a fixed width of 28, the same as in the alarm buttons, so names start at the
    // same place in both modes. The check box is created even in mode 1, so checkState() has a box
    // to ask there too.
    m_stack = new QStackedWidget(this);
    m_stack->setFixedSize(28, 20);
    m_mark = new QLabel(m_stack);
    m_mark->setFixedSize(14, 14);
    m_checkBox = new CheckBox(QString(), m_stack);
    m_checkBox->setData(0, mainType);
    m_stack->addWidget(m_mark);
    m_stack->addWidget(m_checkBox);
    m_stack->setCurrentIndex(mode == 1 ? 0 : 1);
    m_name = new QLabel(name, this);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(14);
    m_name->setFont(font);
    m_name->setStyleSheet(QStringLiteral("QLabel{color:#ffffff;background:transparent;}"));
    m_arrow = new QLabel(this);
    m_arrow->setPixmap(m_closed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 7, 5, 7);
    row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_stack);
    row->addWidget(m_name);
    row->addStretch();
    row->addWidget(m_arrow);
    // The id sent by the box is ignored and m_mainType is passed on instead.
    connect(m_checkBox, &CheckBox::stateChanged, this,
            [this](int, bool checked) { onSlotCheckStateChanged(m_mainType, checked); });
}

// Changes just the flag and the arrow picture; the caller shows or hides the panel itself.
void EventDrawerButton::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_arrow->setPixmap(expanded ? m_open : m_closed);
}

void EventDrawerButton::setArrowVisible(bool visible) { m_arrow->setVisible(visible); }
bool EventDrawerButton::arrowVisible() const { return !m_arrow->isHidden(); }
Qt::CheckState EventDrawerButton::checkState() const { return m_checkBox->checkState(); }

// Both the wrapper and the QCheckBox inside it are blocked, so a state set by code is not reported
// as a click. The third state is allowed just while the group is partly checked; if it stayed on,
// a click on an unchecked box would land on partial instead of checked.
void EventDrawerButton::setCheckState(Qt::CheckState state)
{
    QSignalBlocker block(m_checkBox);
    QSignalBlocker blockInner(m_checkBox->innerCheckBox());
    m_checkBox->innerCheckBox()->setTristate(state == Qt::PartiallyChecked);
    m_checkBox->setCheckState(state);
}

// The box is set to Checked before the signal goes out, so receivers see the final state. With one
// of two types checked, a click therefore ends in checkStateChanged(mainType, true) and the drawer
// checks both.
void EventDrawerButton::onSlotCheckStateChanged(int id, bool checked)
{
    // A click on a partly checked box takes the whole group.
    if (checked || m_checkBox->checkState() == Qt::PartiallyChecked) {
        setCheckState(Qt::Checked);
        checked = true;
    }
    emit checkStateChanged(id, checked);
}

// ---- alarm type -----------------------------------------------------------------------------

SubAlarmLabelButton::SubAlarmLabelButton(int alarmType, const QString& name, int mode, QWidget* parent)
    : QPushButton(parent)
    , m_alarmType(alarmType)
    , m_mode(mode)
{
    setFixedHeight(28);
    m_normalStyle = QStringLiteral("QPushButton{border: 0px solid;background-color:transparent;}");
    // The hover colour belongs to mode 1, where the whole row can be clicked. The style is kept in
    // m_normalStyle so that setSelectedLook(false) can restore it.
    if (mode == 1) {
        m_normalStyle += QStringLiteral("QPushButton:hover,pressed{border: 0px solid;background-color:rgb(%1);}")
                             .arg(rgb(Theme::instance()->selectedColor()));
    }
    setStyleSheet(m_normalStyle);
    auto* stack = new QStackedWidget(this);
    stack->setFixedSize(28, 22);
    stack->setContentsMargins(0, 3, 0, 0);
    auto* holder = new QWidget(stack);
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    m_mark = new QLabel(holder);
    m_mark->setFixedSize(14, 14);
    m_mark->setScaledContents(true);
    m_mark->setPixmap(QPixmap(QStringLiteral(":/eventplanNew/yes")));
    m_mark->hide();
    holderRow->addStretch();
    holderRow->addWidget(m_mark);
    m_checkBox = new CheckBox(QString(), stack);
    m_checkBox->setData(0, alarmType);
    stack->addWidget(holder);
    stack->addWidget(m_checkBox);
    stack->setCurrentIndex(mode == 1 ? 0 : 1);
    auto* label = new QLabel(name, this);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("QLabel{color:#ffffff;background:transparent;}"));
    label->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 0, 0, 0);
    row->addWidget(stack);
    row->addWidget(label);
    row->addStretch();
    // In mode 1 the button marks itself before it signals, which leaves the drawer to clear the
    // previous one. In the other mode a click on the row does nothing here and the check box alone
    // reports.
    if (mode == 1) {
        connect(this, &QPushButton::clicked, this, [this] {
            setSelectedLook(true);
            emit SubAlarmClicked(m_alarmType);
        });
    } else {
        connect(m_checkBox, &CheckBox::stateChanged, this,
                [this](int, bool checked) { emit SubAlarmCheckStateChanged(m_alarmType, checked); });
    }
}

// The selected style replaces the whole sheet, hover rule included, until the normal one is put
// back.
void SubAlarmLabelButton::setSelectedLook(bool selected)
{
    m_selected = selected;
    setStyleSheet(selected ? QStringLiteral("QPushButton{border: 0px solid;background-color:rgb(%1);}")
                                 .arg(rgb(Theme::instance()->selectedColor()))
                           : m_normalStyle);
}

void SubAlarmLabelButton::setMarkVisible(bool visible) { m_mark->setVisible(visible); }
// isHidden() gives the mark's own setting, so the answer is right even while the group is closed.
bool SubAlarmLabelButton::markVisible() const { return !m_mark->isHidden(); }
bool SubAlarmLabelButton::isChecked() const { return m_checkBox->checkState() == Qt::Checked; }

// The header does not hear of this change, so a caller that sets single boxes has to update the
// header as well.
void SubAlarmLabelButton::setChecked(bool checked)
{
    QSignalBlocker block(m_checkBox);
    QSignalBlocker blockInner(m_checkBox->innerCheckBox());
    m_checkBox->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// ---- group panel ----------------------------------------------------------------------------

SubAlarmWidget::SubAlarmWidget(int mode, QWidget* parent)
    : QWidget(parent)
    , m_mode(mode)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 6, 0, 0);
    m_layout->setSpacing(0);
    // An explicit hide keeps the panel closed when the drawer is shown, which matches the header's
    // initial m_expanded of false.
    hide();
}

// Types beyond the 50th are dropped without notice, and button() then returns null for them. A
// type added twice would get two buttons, with the lookup pointing to the later one.
void SubAlarmWidget::addAlarm(int alarmType, const QString& name)
{
    if (m_buttons.size() >= 50) {
        return;
    }
    auto* button = new SubAlarmLabelButton(alarmType, name, m_mode, this);
    // The size before the append is the index of the new button, so this line has to come first:
    // the first type gets 0, the second 1.
    m_positions.insert(alarmType, m_buttons.size());
    m_buttons.append(button);
    m_layout->addWidget(button);
    if (m_mode == 1) {
        connect(button, &SubAlarmLabelButton::SubAlarmClicked, this, &SubAlarmWidget::SubAlarmClicked);
    } else {
        connect(button, &SubAlarmLabelButton::SubAlarmCheckStateChanged, this,
                &SubAlarmWidget::SubAlarmCheckStateChanged);
    }
}

// Null for a type that is not in this panel; callers test for it.
SubAlarmLabelButton* SubAlarmWidget::button(int alarmType) const
{
    auto it = m_positions.constFind(alarmType);
    return it == m_positions.constEnd() ? nullptr : m_buttons.value(*it);
}

// Acts on the buttons alone. The panel has its own visibility, so a button shown here still stays
// out of view while the panel is closed.
void SubAlarmWidget::setAllButtonsVisible(bool visible)
{
    for (SubAlarmLabelButton* b : m_buttons) {
        b->setVisible(visible);
    }
}

void SubAlarmWidget::setAllChecked(bool checked)
{
    for (SubAlarmLabelButton* b : m_buttons) {
        b->setChecked(checked);
    }
}

int SubAlarmWidget::checkedCount() const
{
    return int(std::count_if(m_buttons.begin(), m_buttons.end(), [](SubAlarmLabelButton* b) { return b->isChecked(); }));
}

// Types come back in the order they were added, whether or not the panel is open.
QList<int> SubAlarmWidget::checkedAlarmTypes() const
{
    QList<int> types;
    for (SubAlarmLabelButton* b : m_buttons) {
        if (b->isChecked()) {
            types.append(b->alarmType());
        }
    }
    return types;
}

void SubAlarmWidget::setAllMarksVisible(bool visible)
{
    for (SubAlarmLabelButton* b : m_buttons) {
        b->setMarkVisible(visible);
    }
}
