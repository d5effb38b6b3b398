/*
 * Builds the drawer from a fixed table, one header and one panel per group, and keeps both in
 * step. In mode 1 a click travels from the alarm button through its panel to onSlotAlarmClicked(),
 * which stores the type in the transfer station and then signals it. In mode 2 the check boxes
 * work both ways: a header sets its whole panel, and a single box recomputes the state of its
 * header. Headers, panels and the main-type map share one position index, so they have to be
 * filled together.
 */
#include "EventDrawer.h"

#include "EventDrawerParts.h"
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"

#include <QVBoxLayout>

namespace {
// One row of the drawer: head is the main alarm type on the header, types are the panel's entries
// in display order.
struct Group
{
    int head;
    QList<int> types;
};

// Both ends are included: range(151, 153) gives 151, 152 and 153.
QList<int> range(int first, int last)
{
    QList<int> types;
    for (int t = first; t <= last; ++t) {
        types.append(t);
    }
    return types;
}

// Table order is display order, and the row number is the position used in m_headers, m_panels and
// m_positions. kGroupCount in the header states the number of rows and has to change with them.
const QList<Group>& groups()
{
    static const QList<Group> table = {
        {1, {2, 3, 4, 5, 20, 21, 22}}, {150, range(151, 153)}, {180, range(181, 197)}, {200, range(201, 206)},
        {100, range(101, 110)},        {50, range(51, 63)},    {75, range(76, 83)},    {280, range(281, 282)},
    };
    return table;
}

QString typeName(int alarmType)
{
    return EventPlanManage::getInstance()->getEventTypeName(alarmType);
}
}  // namespace

EventDrawer::EventDrawer(QWidget* parent, int mode)
    : QWidget(parent)
    , m_mode(mode == 1 ? 1 : 2)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int position = 0; position < groups().size(); ++position) {
        const Group& group = groups()[position];
        auto* header = new EventDrawerButton(group.head, typeName(group.head), m_mode, this);
        auto* panel = new SubAlarmWidget(m_mode, this);
        for (int type : group.types) {
            panel->addAlarm(type, typeName(type));
        }
        m_positions.insert(group.head, position);
        m_headers.append(header);
        m_panels.append(panel);
        layout->addWidget(header);
        layout->addWidget(panel);
        if (position < groups().size() - 1) {
            layout->addSpacing(6);
        }
        if (m_mode == 2) {
            connect(header, &EventDrawerButton::checkStateChanged, this, &EventDrawer::onSlotCheckAllSubAlarm);
            connect(panel, &SubAlarmWidget::SubAlarmCheckStateChanged, this, &EventDrawer::onSlotSelectItem);
        } else {
            connect(panel, &SubAlarmWidget::SubAlarmClicked, this, &EventDrawer::onSlotAlarmClicked);
        }
        connect(header, &QPushButton::clicked, this, [this, position] { toggle(position); });
    }
    layout->addStretch();
}

// isHidden() reports whether the panel itself was closed. isVisible() would also be false while a
// parent is out of view, and an open panel would then be taken for a closed one.
void EventDrawer::toggle(int position)
{
    SubAlarmWidget* panel = m_panels[position];
    const bool open = panel->isHidden();
    panel->setVisible(open);
    m_headers[position]->setExpanded(open);
}

int EventDrawer::positionOf(int alarmType) const
{
    const int head = EventPlanDataTransferStation::getMainAlarmType(alarmType);
    return head < 0 ? -1 : m_positions.value(head, -1);
}

SubAlarmLabelButton* EventDrawer::alarmButton(int alarmType) const
{
    const int position = positionOf(alarmType);
    return position < 0 ? nullptr : m_panels[position]->button(alarmType);
}

// The clicked button has already put on its selected look, so just the previous one is cleared
// here; a second click on the same type leaves the look alone. The store is set before the signal
// so that receivers find the new type there.
void EventDrawer::onSlotAlarmClicked(int alarmType)
{
    if (m_selected != alarmType) {
        if (SubAlarmLabelButton* previous = alarmButton(m_selected)) {
            previous->setSelectedLook(false);
        }
    }
    m_selected = alarmType;
    EventPlanDataTransferStation::getInstance()->setCurrentAlarmType(alarmType);
    emit signalAlarmClicked();
}

// setAllChecked() works with signals blocked, so the boxes it changes do not come back through
// onSlotSelectItem() one by one.
void EventDrawer::onSlotCheckAllSubAlarm(int mainType, bool checked)
{
    const int position = m_positions.value(mainType, -1);
    if (position >= 0) {
        m_panels[position]->setAllChecked(checked);
    }
}

void EventDrawer::onSlotSelectItem(int alarmType, bool)
{
    const int position = positionOf(alarmType);
    if (position < 0) {
        return;
    }
    // With the two types of group 280, no checked box gives Unchecked, one gives PartiallyChecked
    // and two give Checked. Setting the header sends no signal, so it does not check or clear the
    // panel in turn.
    const int n = m_panels[position]->checkedCount();
    const int m = m_panels[position]->buttons().size();
    m_headers[position]->setCheckState(n == 0 ? Qt::Unchecked : (n == m ? Qt::Checked : Qt::PartiallyChecked));
}

// Groups with an unchecked header are skipped, which relies on the header following its panel; a
// partly checked group still adds its checked types.
QList<int> EventDrawer::checkedAlarmTypes() const
{
    QList<int> types;
    for (int position = 0; position < m_headers.size(); ++position) {
        if (m_headers[position]->checkState() != Qt::Unchecked) {
            types += m_panels[position]->checkedAlarmTypes();
        }
    }
    return types;
}

void EventDrawer::setSubscribedMark(bool show, int alarmType)
{
    if (SubAlarmLabelButton* button = alarmButton(alarmType)) {
        button->setMarkVisible(show);
    }
}

void EventDrawer::expandAll()
{
    for (int position = 0; position < m_headers.size(); ++position) {
        m_headers[position]->setExpanded(true);
        m_panels[position]->show();
    }
}

// State 0 brings back all buttons and arrows but leaves each panel open or closed as it was. Other
// states first hide everything and then reopen the groups that hold a subscribed type. If the
// store does not answer 1, the drawer stays closed and without arrows.
void EventDrawer::SlotShowSubcribedLabel(int state)
{
    if (state == 0) {
        for (int position = 0; position < m_headers.size(); ++position) {
            m_panels[position]->setAllButtonsVisible(true);
            m_headers[position]->setArrowVisible(true);
        }
        return;
    }
    for (int position = 0; position < m_headers.size(); ++position) {
        m_panels[position]->setAllButtonsVisible(false);
        m_panels[position]->hide();
        m_headers[position]->setArrowVisible(false);
        m_headers[position]->setExpanded(false);
    }
    QMap<int, bool> states;
    if (EventPlanDataTransferStation::getInstance()->getSubscribedStates(states) != 1) {
        return;
    }
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        const int position = positionOf(it.key());
        if (!it.value() || position < 0) {
            continue;
        }
        if (SubAlarmLabelButton* button = m_panels[position]->button(it.key())) {
            button->show();
        }
        m_panels[position]->show();
        m_headers[position]->setArrowVisible(true);
        m_headers[position]->setExpanded(true);
    }
}

// Closes all groups and clears marks and selection in mode 1, or checks in mode 2. Buttons hidden
// by the subscribed filter are not shown again here; switching the filter off does that.
void EventDrawer::resetDrawer()
{
    for (int position = 0; position < m_headers.size(); ++position) {
        m_headers[position]->setExpanded(false);
        if (m_mode == 1) {
            m_headers[position]->setArrowVisible(true);
            if (SubAlarmLabelButton* selected = m_panels[position]->button(m_selected)) {
                selected->setSelectedLook(false);
            }
            m_panels[position]->setAllMarksVisible(false);
        } else {
            m_headers[position]->setCheckState(Qt::Unchecked);
            m_panels[position]->setAllChecked(false);
        }
        m_panels[position]->hide();
    }
    // Cleared after the loop because each panel is searched for the old m_selected.
    if (m_mode == 1) {
        m_selected = 0;
    }
}
