/*
 * Shows one plan view as a card and turns clicks into signals that carry its id. The card changes
 * no stored data itself: the wall handles modify and delete, and CCommon receives the enabled
 * state. setWndNum(-1) makes it the add card for good, as nothing here sets m_addCard back, and
 * the mouse handlers then choose their signal by that flag.
 */
#include "PlanViewIcon.h"

#include "CCommon.h"
#include "PlainText.h"
#include "PlanViewIconWidget.h"
#include "dialogs/ZMessageBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// While this is null the question goes to ZMessageBox. The setter exists only in builds with the
// test hooks.
PlanViewIcon::Question g_question = nullptr;
} // namespace

#ifdef ORVANE_TEST_HOOKS
void PlanViewIcon::setQuestionHook(Question hook) { g_question = hook; }
#endif

PlanViewIcon::PlanViewIcon(QWidget* parent, int planViewId, const QString& name)
    : QWidget(parent), m_planViewId(planViewId), m_name(name)
{
    // Closing a card deletes it, whereas hide() leaves the object alive.
    setAttribute(Qt::WA_DeleteOnClose);
    m_font.setFamily(QStringLiteral("Arial"));
    m_font.setPixelSize(12);

    m_nameLabel = new QLabel(this);
    m_nameLabel->setFixedSize(180, 25);
    m_nameLabel->setStyleSheet(QStringLiteral("color:#ffffff;"));
    planconfig::setPlainLabel(m_nameLabel, name);
    m_drawing = new PlanViewIconWidget(this);
    m_enabled = new QCheckBox(tr("Enabled"), this);
    m_enabled->setFixedSize(80, 15);
    m_enabled->setFont(m_font);
    m_enabled->setChecked(true);
    m_enabled->setStyleSheet(QStringLiteral(
        "QCheckBox{color:#ffffff;}QCheckBox::indicator:unchecked{image:url(:/common/checkbox);}"
        "QCheckBox::indicator:checked{image:url(:/common/checkbox_checked);}"));
    m_modify = new QPushButton(this);
    m_modify->setFixedSize(21, 14);
    m_modify->setStyleSheet(QStringLiteral("QPushButton{border:none;image:url(:/resourceManage/modify);}"
                                           "QPushButton:hover{image:url(:/resourceManage/modify_hover);}"));
    m_delete = new QPushButton(this);
    m_delete->setFixedSize(21, 14);
    m_delete->setStyleSheet(QStringLiteral("QPushButton{border:none;image:url(:/resourceManage/delete);}"
                                           "QPushButton:hover{image:url(:/resourceManage/delete_hover);}"));

    m_topRow = new QHBoxLayout;
    m_topRow->setContentsMargins(0, 0, 0, 0);
    m_topRow->addWidget(m_nameLabel);
    m_topRow->addStretch();
    m_bottomRow = new QHBoxLayout;
    m_bottomRow->setContentsMargins(0, 0, 0, 0);
    m_bottomRow->setSpacing(2);
    m_bottomRow->addWidget(m_enabled);
    m_bottomRow->addStretch(0);
    m_bottomRow->addWidget(m_modify);
    m_bottomRow->addWidget(m_delete);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(10, 10, 10, 10);
    m_mainLayout->setSpacing(5);
    m_mainLayout->addLayout(m_topRow);
    // The drawing takes the height that is left. On a 190 pixel card that is 190 - 20 for margins
    // - 10 for spacing - 25 for the name - 15 for the bottom row = 120.
    m_mainLayout->addWidget(m_drawing, 1);
    m_mainLayout->addLayout(m_bottomRow);

    connect(this, &PlanViewIcon::planviewCheckStateSignal, CCommon::GetInstance(), &CCommon::planviewCheckStateSignal);
    connect(m_modify, &QPushButton::clicked, this, &PlanViewIcon::modifySlot);
    connect(m_delete, &QPushButton::clicked, this, &PlanViewIcon::delSlot);
    // Connected after the box was ticked above, so building a card reports no state change to
    // CCommon.
    connect(m_enabled, &QCheckBox::stateChanged, this, &PlanViewIcon::stateChangedSlot);
}

void PlanViewIcon::setPlanName(const QString& name)
{
    m_name = name;
    planconfig::setPlainLabel(m_nameLabel, name);
}

// The text is set here too because an unchanged box emits nothing. If the box does change,
// stateChangedSlot() runs and the new state is reported to CCommon just as after a click.
void PlanViewIcon::setEnableState(bool on)
{
    if (on) {
        m_enabled->setChecked(true);
        m_enabled->setText(tr("Enable"));
    } else {
        m_enabled->setText(tr("Disenable"));
        m_enabled->setChecked(false);
    }
}

// The drawing looks the split up by m_planViewId, so the id must be set before this call.
void PlanViewIcon::setCustomSplit(int splitId) { m_drawing->setCustomSplit(m_planViewId, splitId); }

void PlanViewIcon::setWndNum(int n)
{
    m_drawing->setWndNum(n);
    if (n != -1)
        return;
    m_addCard = 1;
    m_nameLabel->hide();
    m_enabled->hide();
    m_modify->hide();
    m_delete->hide();
    m_mainLayout->setSpacing(0);
    // With the other rows hidden, the picture on the 185 pixel add card gets 185 - 40 - 25 = 120
    // pixels of height, as much as the drawing on an ordinary card.
    m_mainLayout->setContentsMargins(10, 40, 10, 25);
}

void PlanViewIcon::modifySlot() { emit modifyPlanView(m_planViewId); }

void PlanViewIcon::delSlot()
{
    // The question runs an event loop, in which the card list may rebuild itself and
    // delete this card: only a card that still exists reports the answer.
    QPointer<PlanViewIcon> self(this);
    // Fixed before the question, so the answer applies to the plan view that was asked about.
    const int id = m_planViewId;
    const QString question = tr("Delete the planview?");
    const int answer = g_question ? g_question(question)
                                  : ZMessageBox::showMessage(question, ZMessageBox::Yes | ZMessageBox::No, QString(), 0);
    // The pointer is tested first. The CheckBox bit is masked out, so Yes counts with or without
    // it, and every other answer keeps the plan view.
    if (!self || (answer & ~ZMessageBox::CheckBox) != ZMessageBox::Yes)
        return;
    emit delPlanView(id);
}

void PlanViewIcon::stateChangedSlot(int state)
{
    if (state == Qt::Unchecked)
        m_enabled->setText(tr("Disenable"));
    else if (state == Qt::Checked)
        m_enabled->setText(tr("Enable"));
    // The state goes out as the Qt value, 2 for ticked and 0 for cleared, whereas in a record's
    // switchValue 0 means enabled.
    emit planviewCheckStateSignal(m_planViewId, state);
}

// An ordinary card does not react to a single press. The event is ignored in both cases so that
// the parent widget receives it too.
void PlanViewIcon::mousePressEvent(QMouseEvent* event)
{
    if (m_addCard && event->button() == Qt::LeftButton)
        emit clicked();
    event->ignore();
}

void PlanViewIcon::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_addCard && event->button() == Qt::LeftButton)
        emit modifyPlanView(m_planViewId);
    // The plain widget's handler would take the second press of a double click for a
    // press, and the add card would start a second new plan view.
    event->ignore();
}
