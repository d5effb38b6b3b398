#include "SearchModelLeftWidget.h"

#include "FaceHistoryByCondition.h"
#include "FaceHistoryByPicture.h"
#include "panels/ContentTitleWidget.h"

#include <QVBoxLayout>

SearchModelLeftWidget::SearchModelLeftWidget(QWidget* parent) : QWidget(parent)
{
    m_pictureTitle = new ContentTitleWidget(this);
    m_pictureTitle->setTitle(tr("Picture Search"));
    m_picture = new FaceHistoryByPicture(this);
    m_conditionTitle = new ContentTitleWidget(this);
    m_conditionTitle->setTitle(tr("Condition Search"));
    m_condition = new FaceHistoryByCondition(this);
    auto* conditionSection = new QVBoxLayout;
    conditionSection->addWidget(m_conditionTitle);
    conditionSection->addWidget(m_condition);
    auto* pictureSection = new QVBoxLayout;
    pictureSection->addWidget(m_pictureTitle);
    pictureSection->addWidget(m_picture);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(conditionSection);
    outer->addLayout(pictureSection);
    outer->addStretch();
    openSection(false);
    connect(m_pictureTitle, &ContentTitleWidget::CollapseContent, this, &SearchModelLeftWidget::CollapsePic);
    connect(m_pictureTitle, &ContentTitleWidget::ExpandContent, this, &SearchModelLeftWidget::ExpandPic);
    connect(m_conditionTitle, &ContentTitleWidget::CollapseContent, this, &SearchModelLeftWidget::CollapseCond);
    connect(m_conditionTitle, &ContentTitleWidget::ExpandContent, this, &SearchModelLeftWidget::ExpandCond);
}

void SearchModelLeftWidget::openSection(bool picture)
{
    m_conditionTitle->setExpanded(!picture);
    m_condition->setVisible(!picture);
    m_pictureTitle->setExpanded(picture);
    m_picture->setVisible(picture);
    m_mode = picture ? 1 : 0;
}

void SearchModelLeftWidget::CollapsePic() { openSection(false); }
void SearchModelLeftWidget::ExpandPic() { openSection(true); }
void SearchModelLeftWidget::CollapseCond() { openSection(true); }
void SearchModelLeftWidget::ExpandCond() { openSection(false); }

void SearchModelLeftWidget::fillByCondition(Kelmar_FACE_SEARCH_COND* condition)
{
    m_condition->fillCondition(condition);
}

void SearchModelLeftWidget::fillByPicture(Kelmar_FACE_SEARCH_COND* condition)
{
    m_picture->fillCondition(condition);
}

void SearchModelLeftWidget::resetPanels()
{
    m_condition->resetCondition();
    m_picture->resetCondition();
}
