#include "ResourceInGroup.h"

#include "GroupManageTable.h"
#include "common/ResourcePrompt.h"
#include "smallinput/SearchButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

ResourceInGroup::ResourceInGroup(QWidget* parent) : QWidget(parent)
{
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setFixedSize(200, 24);
    m_searchEdit->setPlaceholderText(tr("Search"));
    m_searchEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_searchEdit->setStyleSheet(QStringLiteral("QLineEdit{color:#ffffff;background:transparent;border:1px solid #8F8F8F;"
                                               "border-radius:2px;}"));
    m_searchButton = new SearchButton(m_searchEdit);
    m_countLabel = new QLabel(tr("Number: ") + QStringLiteral("0"), this);
    m_countLabel->setObjectName(QStringLiteral("lb_TableNum"));
    m_countLabel->setStyleSheet(QStringLiteral("color:#ffffff;"));
    m_stack = new QStackedWidget(this);
    m_emptyPage = new QWidget(m_stack);
    auto* picture = new QLabel(m_emptyPage);
    picture->setPixmap(QPixmap(QStringLiteral(":/eventplanNew/nodata")));
    picture->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(tr("Please select a group first"), m_emptyPage);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color:#ffffff;font-size:14px;"));
    auto* emptyColumn = new QVBoxLayout(m_emptyPage);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(picture);
    emptyColumn->addWidget(hint);
    emptyColumn->addStretch(1);
    m_table = new GroupManageTable(m_stack);
    m_stack->addWidget(m_emptyPage);
    m_stack->addWidget(m_table);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addStretch(1);
    searchRow->addWidget(m_searchEdit);
    searchRow->addWidget(m_countLabel);
    auto* stackRow = new QHBoxLayout;
    stackRow->setContentsMargins(16, 0, 16, 0);
    stackRow->addWidget(m_stack);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(15);
    column->addSpacing(34);
    column->addLayout(searchRow);
    column->addLayout(stackRow);

    connect(m_searchButton, &SearchButton::searchButtonClicked, this, &ResourceInGroup::searchSlot);
    connect(m_table, &GroupManageTable::recountDevNum, this, &ResourceInGroup::slotRecountDevNum);
    resetView();
}

bool ResourceInGroup::showsTable() const
{
    return m_stack->currentWidget() == m_table;
}

void ResourceInGroup::resetView()
{
    m_countLabel->hide();
    m_searchEdit->hide();
    m_stack->setCurrentWidget(m_emptyPage);
    m_table->clearContents();
    m_table->setRowCount(0);
}

void ResourceInGroup::slotSelectGroupId(int groupId)
{
    m_countLabel->show();
    m_stack->setCurrentWidget(m_table);
    m_searchEdit->show();
    m_table->loadGroup(groupId);
    m_countLabel->setText(tr("Number: ") + QString::number(m_table->rowCount()));
}

void ResourceInGroup::searchSlot(bool flag)
{
    if (flag) {
        if (m_searchEdit->text().trimmed().isEmpty()) {
            m_searchButton->setSearchState(false);
            resource::tell(tr("The key can't be NULL!"));
            return;
        }
        m_table->filterRows(m_searchEdit->text());
        m_searchButton->showReturnIcon();
        return;
    }
    m_searchEdit->clear();
    m_searchButton->showSearchIcon();
    m_table->showAllRows();
    m_countLabel->setText(tr("Number: ") + QString::number(m_table->rowCount()));
}

void ResourceInGroup::slotRecountDevNum(int count)
{
    m_countLabel->setText(tr("Number: ") + QString::number(count));
}

void ResourceInGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(128, 128, 128, 127));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawText(10, 23, tr("resource"));
}
