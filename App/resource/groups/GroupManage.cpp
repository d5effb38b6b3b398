#include "GroupManage.h"

#include "GroupView.h"
#include "ResourceInGroup.h"
#include "Theme.h"
#include "picturebuttons/ZPressButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

GroupManage::GroupManage(QWidget* parent) : QWidget(parent)
{
    m_add = new ZPressButton(tr("Add Group"), this);
    m_modify = new ZPressButton(tr("Modify Group"), this);
    m_delete = new ZPressButton(tr("Delete Group"), this);
    m_groupView = new GroupView(this);
    m_resource = new ResourceInGroup(this);
    initLayout();
    connect(m_groupView, &GroupView::signalSelectGroup, m_resource, &ResourceInGroup::slotSelectGroupId);
    connect(m_groupView, &GroupView::signalSelectedGroupGone, m_resource, &ResourceInGroup::resetView);
    connect(m_add, &QPushButton::clicked, m_groupView, &GroupView::slotBnClickAddGroup);
    connect(m_delete, &QPushButton::clicked, m_groupView, &GroupView::slotBnCLickDelGroup);
    connect(m_modify, &QPushButton::clicked, m_groupView, &GroupView::slotBnCLickModGroup);
}

void GroupManage::initLayout()
{
    resetView();
    Theme* theme = Theme::instance();
    for (ZPressButton* b : {m_add, m_modify, m_delete}) {
        b->setFixedSize(110, 24);
        b->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addWidget(m_add);
    buttons->addWidget(m_modify);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    auto* halves = new QHBoxLayout;
    halves->setSpacing(0);
    halves->addWidget(m_groupView);
    halves->addWidget(m_resource);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(15);
    column->addLayout(buttons);
    column->addLayout(halves);
}

void GroupManage::resetView()
{
    m_groupView->resetSelection();
    m_resource->resetView();
}

void GroupManage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->backColor());
}
