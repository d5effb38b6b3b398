#include "FaceVerticalShow.h"

#include "FaceMatchResult.h"
#include "FaceNoticeFields.h"
#include "FaceStripParts.h"
#include "FaceStyles.h"
#include "smallinput/Label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

FaceVerticalShow::FaceVerticalShow(QWidget* parent) : QWidget(parent)
{
    QHBoxLayout* header = nullptr;
    facestrip::buildHeader(this, tr("Match Results"), &m_header, &m_pause, &header);
    m_content = new QWidget;
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->addStretch();
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_content);
    m_scroll->verticalScrollBar()->setStyleSheet(facestyle::scrollBarStyle(true));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(5);
    outer->addLayout(header);
    outer->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &FaceVerticalShow::slotScrollChanged);
}

void FaceVerticalShow::addMatch(const DEVICENOTICE* notice)
{
    if (!notice || m_pause->isChecked())
        return;
    FaceMatchResult* row = nullptr;
    if (m_rows.size() >= kMaxRows) {
        row = m_rows.takeFirst();
        m_contentLayout->removeWidget(row);
    } else {
        row = new FaceMatchResult(m_content);
    }
    row->setFixedSize(m_scroll->width() - 2, 62);
    row->setData(notice, facenotice::alarmType(*notice) != 155);
    m_contentLayout->insertWidget(m_rows.size(), row);
    row->show();
    m_rows.append(row);
    if (m_rows.size() == kMaxRows)
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
}

void FaceVerticalShow::slotScrollChanged(int, int max)
{
    m_scroll->verticalScrollBar()->setValue(max);
}

void FaceVerticalShow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (FaceMatchResult* row : m_rows) {
        row->setFixedWidth(m_scroll->width() - 2);
        row->setMinimumHeight(62);
    }
}
