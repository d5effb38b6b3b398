#include "GuestInfoWindow.h"

#include "CCommon.h"
#include "GuestEditWindow.h"
#include "GuestTable.h"
#include "OrgTree.h"
#include "ZTurnPage.h"
#include "smallinput/Label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

GuestInfoWindow::GuestInfoWindow(FeatureRequests* requests, QWidget* parent) : QWidget(parent), m_requests(requests)
{
    setMinimumSize(352, 288);
    m_tree = new OrgTree(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new Label(tr("Organization"), this));
    left->addWidget(m_tree);

    m_nameEdit = new QLineEdit(this);
    m_genderEdit = new QLineEdit(this);
    m_idEdit = new QLineEdit(this);
    m_search = new QPushButton(this);
    m_search->setFixedSize(24, 24);
    m_search->setStyleSheet(QStringLiteral("image: url(:/common/search);"));
    m_add = new QPushButton(tr("Add"), this);
    m_add->setFixedSize(72, 24);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(50, 0, 100, 0);
    searchRow->addWidget(new QLabel(tr("Name:"), this));
    searchRow->addWidget(m_nameEdit);
    searchRow->addWidget(new QLabel(tr("Gender:"), this));
    searchRow->addWidget(m_genderEdit);
    searchRow->addWidget(new QLabel(tr("ID:"), this));
    searchRow->addWidget(m_idEdit);
    searchRow->addWidget(m_search);
    searchRow->addStretch();
    searchRow->addWidget(m_add, 0, Qt::AlignRight);

    m_table = new GuestTable(this);
    m_turnPage = new ZTurnPage(this);
    auto* right = new QVBoxLayout;
    right->addWidget(new Label(tr("Advanced Search"), this), 0, Qt::AlignLeft);
    right->addLayout(searchRow);
    right->addWidget(m_table);
    right->addWidget(m_turnPage);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->addLayout(left);
    outer->addLayout(right);
    setStyleSheet(QStringLiteral(
        "QLineEdit{border: 1px solid rgb(200,201,204);border-radius: 1px;}QPushButton{border: 1px solid "
        "rgb(200,201,204);border-radius: 3px;background-color: rgb(255, 255, 255);}QPushButton::hover{ "
        "background:#C0E7FF; }"));

    connect(m_turnPage, &ZTurnPage::signalNextPage, m_table, &GuestTable::nextPage);
    connect(m_turnPage, &ZTurnPage::signalPrePage, m_table, &GuestTable::prevPage);
    connect(m_tree, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int) {
        const int id = OrgTree::orgIdOf(item);
        if (id >= 0)
            m_table->showOrg(id);
    });
    connect(m_add, &QPushButton::clicked, this, &GuestInfoWindow::onAddClicked);
}

GuestEditWindow* GuestInfoWindow::onAddClicked()
{
    auto* editor = new GuestEditWindow(nullptr);
    editor->setFeatureRequests(m_requests);
    editor->show();
    CCommon::CenterOnCursorScreen(editor);
    return editor;
}

void GuestInfoWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
