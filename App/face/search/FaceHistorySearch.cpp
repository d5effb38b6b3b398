#include "FaceHistorySearch.h"

#include "FaceStyles.h"
#include "SearchModelLeftWidget.h"
#include "SearchResultRightWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FaceHistorySearch::FaceHistorySearch(QWidget* parent) : QWidget(parent)
{
    resize(800, 600);
    m_title = new QLabel(tr("History Search"), this);
    m_title->setFont(facestyle::pageFont());
    m_title->setFixedHeight(23);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setStyleSheet(QStringLiteral("background-color:#f1f8fb;border:none;"));
    m_left = new SearchModelLeftWidget(this);
    m_left->setFixedWidth(250);
    m_right = new SearchResultRightWidget(this);
    auto* row = new QHBoxLayout;
    row->addWidget(m_left);
    row->addWidget(m_right);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->addWidget(m_title);
    outer->addLayout(row);
    connect(m_right, &SearchResultRightWidget::signalGetCurrentModel, this, &FaceHistorySearch::slotGetCurrentModel,
            Qt::DirectConnection);
    connect(m_right, &SearchResultRightWidget::signalResetLeftWidget, this, &FaceHistorySearch::slotResetLeftWidget,
            Qt::DirectConnection);
}

void FaceHistorySearch::slotGetCurrentModel(Kelmar_FACE_SEARCH_COND* p)
{
    if (!p)
        return;
    p->nMode = m_left->searchMode();
    if (p->nMode == 0)
        m_left->fillByCondition(p);
    else if (p->nMode == 1)
        m_left->fillByPicture(p);
}

void FaceHistorySearch::slotResetLeftWidget()
{
    m_left->resetPanels();
}
