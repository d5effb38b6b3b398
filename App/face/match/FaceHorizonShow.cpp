#include "FaceHorizonShow.h"

#include "CDevManager.h"
#include "FaceNoticeFields.h"
#include "FacePictures.h"
#include "FaceStripParts.h"
#include "FaceStyles.h"
#include "buttons/CPicLabel.h"
#include "smallinput/Label.h"

#include <QCheckBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

FaceHorizonShow::FaceHorizonShow(QWidget* parent) : QWidget(parent)
{
    QHBoxLayout* header = nullptr;
    facestrip::buildHeader(this, tr("Face Detection"), &m_header, &m_pause, &header);
    m_content = new QWidget;
    m_contentLayout = new QHBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->addStretch();
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setBackgroundRole(QPalette::Light);
    m_scroll->setWidget(m_content);
    m_scroll->horizontalScrollBar()->setStyleSheet(facestyle::scrollBarStyle(false));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(5);
    outer->addLayout(header);
    outer->addWidget(m_scroll);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &FaceHorizonShow::slotScrollChanged);
}

void FaceHorizonShow::addDetection(const DEVICENOTICE* notice)
{
    if (!notice || m_pause->isChecked())
        return;
    CPicLabel* picture = nullptr;
    if (m_pictures.size() >= kMaxPictures) {
        picture = m_pictures.takeFirst();
        picture->setKey(notice->strExtra);
        picture->setUserText(notice->strDevId);
        m_contentLayout->removeWidget(picture);
    } else {
        picture = new CPicLabel(m_content, notice->strExtra);
        QFont caption(QStringLiteral("微软雅黑"));
        caption.setPixelSize(10);
        picture->setCaptionFont(caption);
        picture->setUserText(notice->strDevId);
        connect(picture, &CPicLabel::rightClicked, this, &FaceHorizonShow::slotPiclabelClicked);
    }
    const int h = m_scroll->height();
    picture->setFixedSize(h * 3 / 4, h);
    picture->setPicture(facepictures::underStore(notice->strExtra));
    DeviceRecord device;
    QString caption = CDevManager::GetInstance()->GetDeviceInfo(notice->strDevId.toInt(), device) ? device.name : QString();
    caption += QStringLiteral("\r\n");
    const QString time = facenotice::timeText(*notice);
    const int space = time.indexOf(QLatin1Char(' '));
    if (space > 0)
        caption += time.left(space) + QStringLiteral("\r\n") + time.mid(space + 1);
    else
        caption += time;
    picture->setCaption(caption);
    m_contentLayout->insertWidget(m_pictures.size(), picture);
    picture->show();
    m_pictures.append(picture);
    if (m_pictures.size() == kMaxPictures && m_autoScroll)
        m_scroll->horizontalScrollBar()->setValue(m_scroll->horizontalScrollBar()->maximum());
}

void FaceHorizonShow::slotScrollChanged(int, int max)
{
    if (m_autoScroll)
        m_scroll->horizontalScrollBar()->setValue(max);
}

void FaceHorizonShow::slotPiclabelClicked(QString path, QString deviceId)
{
    QPointer<QMenu> menu = new QMenu(this);
    QAction* add = menu->addAction(tr("Add New Person"));
    QAction* supplement = menu->addAction(tr("Library Supplement"));
    m_autoScroll = false;
    m_menu = menu;
    QAction* chosen = menu->exec(QCursor::pos());
    const bool addChosen = chosen && chosen == add;
    const bool supplementChosen = chosen && chosen == supplement;
    m_menu = nullptr;
    m_autoScroll = true;
    delete menu;
    if (addChosen)
        emit signalAddPerson(path, deviceId);
    else if (supplementChosen)
        emit signalLibSupplement(path, deviceId);
}

void FaceHorizonShow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = m_scroll->height();
    for (CPicLabel* picture : m_pictures)
        picture->setFixedSize(h * 4 / 3, h - 10);
}
