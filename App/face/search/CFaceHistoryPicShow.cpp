#include "CFaceHistoryPicShow.h"

#include "FaceCardGrid.h"
#include "FacePager.h"
#include "FacePictures.h"
#include "FaceRecordText.h"
#include "FaceResultFilter.h"
#include "FaceStyles.h"
#include "buttons/CPicLabel.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

CFaceHistoryPicShow::CFaceHistoryPicShow(QWidget* parent) : QWidget(parent)
{
    setFont(facestyle::pageFont());
    const FaceCardGrid cards = FaceCardGrid::build(this);
    m_scroll = cards.scroll;
    m_content = cards.content;
    m_grid = cards.grid;
    m_pager = new FacePager(true, FacePager::PageBoxEcho::OnRedraw, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    layout->addWidget(m_pager);
    connect(m_pager, &FacePager::clearPage, this, &CFaceHistoryPicShow::clearPage);
    connect(m_pager, &FacePager::drawPage, this, &CFaceHistoryPicShow::drawPage);
}

void CFaceHistoryPicShow::clearPage()
{
    for (CPicLabel* label : m_thumbnails) {
        m_grid->removeWidget(label);
        label->hide();
        label->deleteLater();
    }
    m_thumbnails.clear();
}

void CFaceHistoryPicShow::showResults(int deviceId, const Kelmar_FACE_RESULT* records, int count)
{
    clearPage();
    m_groups.clear();
    m_groupKeys.clear();
    m_pager->reset();
    if (!records || count <= 0)
        return;
    m_deviceId = deviceId;
    for (int i = 0; i < count; ++i)
        m_groups[facetext::utf8(records[i].szPersonKey)].append(records[i]);
    m_groupKeys = faceresults::groupOrder(m_groups);
    m_pager->setTotal(m_groupKeys.size());
    m_pager->showPage(m_pager->currentPage(), true);
}

void CFaceHistoryPicShow::clearResults()
{
    clearPage();
    m_groups.clear();
    m_groupKeys.clear();
    m_pager->reset();
}

QSize CFaceHistoryPicShow::thumbnailSize() const
{
    const int w = width() / 4 - 20;
    return QSize(w, 3 * w / 4 + 30);
}

void CFaceHistoryPicShow::drawPage(int first, int end)
{
    for (int i = first, j = 0; i < end && i < m_groupKeys.size(); ++i, ++j) {
        const QString& key = m_groupKeys[i];
        const QList<Kelmar_FACE_RESULT>& group = m_groups[key];
        auto* label = new CPicLabel(m_content, key);
        connect(label, &CPicLabel::clicked, this, &CFaceHistoryPicShow::onClickedLabel);
        QString path;
        facepictures::libraryPicture(m_deviceId, group.first().stFaceLibPic, path, false);
        label->setPicture(facepictures::underStore(path));
        label->setCaption(facetext::gbk(group.first().szPersonName) + QLatin1Char(' ') +
                          tr("(%1 times)").arg(group.size()));
        m_grid->addWidget(label, j / 4, j % 4);
        label->setFixedSize(thumbnailSize());
        label->show();
        m_thumbnails.append(label);
    }
}

void CFaceHistoryPicShow::onClickedLabel(QString key)
{
    const auto group = m_groups.constFind(key);
    if (group != m_groups.constEnd())
        emit signalShowDetail(group.value());
}

void CFaceHistoryPicShow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (CPicLabel* label : m_thumbnails)
        label->setFixedSize(thumbnailSize());
}
