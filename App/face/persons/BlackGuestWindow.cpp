#include "BlackGuestWindow.h"

#include "CCommon.h"
#include "GuestEditWindow.h"
#include "GuestTable.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

BlackGuestWindow::BlackGuestWindow(FeatureRequests* requests, QWidget* parent) : QWidget(parent), m_requests(requests)
{
    m_table = new GuestTable(this);
    m_add = new QPushButton(tr("Add"), this);
    m_add->setFixedWidth(50);
    m_row = new QHBoxLayout;
    m_row->addStretch();
    m_row->addWidget(m_add);
    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(m_row);
    m_layout->addWidget(m_table);
    setStyleSheet(QStringLiteral("QPushButton{border: 1px solid rgb(200,201,204);}QPushButton::hover{ "
                                 "background:#C0E7FF; }"));
    connect(m_add, &QPushButton::clicked, this, &BlackGuestWindow::onAddClicked);
    QTimer::singleShot(3000, this, &BlackGuestWindow::initblack);
}

GuestEditWindow* BlackGuestWindow::onAddClicked()
{
    auto* editor = new GuestEditWindow(nullptr);
    editor->setFeatureRequests(m_requests);
    connect(editor, &QObject::destroyed, m_table, &GuestTable::showBlackList);
    editor->setBlackMode(true);
    editor->show();
    CCommon::CenterOnCursorScreen(editor);
    return editor;
}

void BlackGuestWindow::initblack()
{
    m_table->showBlackList();
}
