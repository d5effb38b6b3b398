#include "CFaceHistoryDetailShow.h"

#include "CCommon.h"
#include "CFaceManager.h"
#include "FaceCardGrid.h"
#include "FacePager.h"
#include "FacePictures.h"
#include "FaceRecordText.h"
#include "FaceStyles.h"
#include "buttons/CPicLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CFaceHistoryDetailShow::CFaceHistoryDetailShow(QWidget* parent) : QWidget(parent)
{
    setFont(facestyle::pageFont());
    const FaceCardGrid cards = FaceCardGrid::build(this);
    m_scroll = cards.scroll;
    m_content = cards.content;
    m_grid = cards.grid;
    m_pager = new FacePager(true, FacePager::PageBoxEcho::EveryRequest, this);
    m_return = new QPushButton(this);
    m_return->setFixedSize(40, 23);
    m_return->setToolTip(tr("Return"));
    m_return->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background-image:url(:/compare/back);background-repeat:no-repeat;}"
        "QPushButton:hover{background-image:url(:/compare/back-hover);background-repeat:no-repeat;}"));
    m_pager->row()->addWidget(m_return);
    m_pager->row()->addSpacing(10);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    layout->addWidget(m_pager);
    connect(m_pager, &FacePager::clearPage, this, &CFaceHistoryDetailShow::clearPage);
    connect(m_pager, &FacePager::drawPage, this, &CFaceHistoryDetailShow::drawPage);
    connect(m_return, &QPushButton::clicked, this, &CFaceHistoryDetailShow::slotReturnToPic);
    connect(CCommon::GetInstance(), &CCommon::signalAlarmPicDownload, this, &CFaceHistoryDetailShow::slotAlarmPicDownload);
}

void CFaceHistoryDetailShow::clearPage()
{
    // The pictures of cards that go need not arrive any more.
    CFaceManager::getInstance()->ResetDownload(0);
    for (CPicLabel* card : m_cards) {
        m_grid->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
}

void CFaceHistoryDetailShow::clearResults()
{
    clearPage();
    m_records.clear();
    m_deviceId = 0;
    m_pager->reset();
}

void CFaceHistoryDetailShow::showResults(int deviceId, QList<Kelmar_FACE_RESULT> records)
{
    clearPage();
    m_records.clear();
    m_deviceId = deviceId;
    m_pager->reset();
    m_records = records;
    m_pager->setTotal(m_records.size());
    m_pager->showPage(1, true);
}

void CFaceHistoryDetailShow::drawPage(int first, int end)
{
    const int w = width() / 4 - 20;
    for (int i = first, j = 0; i < end && i < m_records.size(); ++i, ++j) {
        const Kelmar_FACE_RESULT& r = m_records[i];
        auto* card = new CPicLabel(m_content, facetext::utf8(r.szRecordId));
        card->setPicture(QString());
        QString path;
        if (facepictures::capturePicture(m_deviceId, r, path))
            card->setPicture(facepictures::underStore(path));
        card->setCaption(QStringLiteral("%1-%2-%3\n%4:%5:%6")
                             .arg(r.nYear, 4, 10, QLatin1Char('0'))
                             .arg(r.nMonth, 2, 10, QLatin1Char('0'))
                             .arg(r.nDay, 2, 10, QLatin1Char('0'))
                             .arg(r.nHour, 2, 10, QLatin1Char('0'))
                             .arg(r.nMinute, 2, 10, QLatin1Char('0'))
                             .arg(r.nSecond, 2, 10, QLatin1Char('0')));
        m_grid->addWidget(card, j / 4, j % 4);
        card->setFixedSize(w, 3 * w / 4 + 20);
        card->show();
        m_cards.append(card);
    }
}

void CFaceHistoryDetailShow::slotAlarmPicDownload(int nDev, QString index, QString path)
{
    CFaceManager::getInstance()->ResetDownload(1);
    if (nDev != m_deviceId)
        return;
    for (CPicLabel* card : m_cards) {
        if (card->key() == index) {
            card->setPicture(facepictures::underStore(path));
            return;
        }
    }
}

void CFaceHistoryDetailShow::slotReturnToPic()
{
    emit signalReturnToPic();
}

void CFaceHistoryDetailShow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width() / 4 - 20;
    for (CPicLabel* card : m_cards)
        card->setFixedSize(w, 3 * w / 4 + 30);
}
