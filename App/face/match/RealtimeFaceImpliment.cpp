#include "RealtimeFaceImpliment.h"

#include "AddPersonPage.h"
#include "CCommon.h"
#include "FaceHorizonShow.h"
#include "FaceNoticeFields.h"
#include "FaceVerticalShow.h"
#include "GlobalDataCenter.h"
#include "LibrarySupplementPage.h"
#include "MessageCenter.h"
#include "RealTimeScreen.h"
#include "devicetree/CSearchTree.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

RealtimeFaceImpliment::RealtimeFaceImpliment(QWidget* parent) : QWidget(parent)
{
    m_screen = new RealTimeScreen(this);
    m_screen->setAspect(1);
    // 99: the face-match grid, whose window menu has two actions fewer.
    m_screen->setMonitorId(99);
    m_screen->splitScreen(4);
    m_matches = new FaceVerticalShow(this);
    m_matches->setFixedWidth(340);
    m_captures = new FaceHorizonShow(this);
    m_captures->setFixedHeight(160);
    m_tree = new CSearchTree(this);
    m_tree->setFixedWidth(180);
    m_tree->setDragChannelEnabled(true);
    m_tree->refreshTree(4);
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(5);
    middle->addWidget(m_screen);
    middle->addWidget(m_captures);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(m_matches);
    row->addLayout(middle);
    row->addWidget(m_tree);
    MessageCenter::getInstance()->registerDispatcher(this);
    connect(m_tree, &CSearchTree::signalLeftDoubleClick, this, &RealtimeFaceImpliment::slotDoubleClickedTree);
    connect(m_tree, &CSearchTree::signalGetPlayState, this, &RealtimeFaceImpliment::slotGetPlayState);
    connect(m_screen, &RealTimeScreen::dragPlaySignal, this, &RealtimeFaceImpliment::slotDragPlay);
    connect(m_captures, &FaceHorizonShow::signalAddPerson, this, &RealtimeFaceImpliment::slotAddPerson);
    connect(m_captures, &FaceHorizonShow::signalLibSupplement, this, &RealtimeFaceImpliment::slotLibSupplement);
}

RealtimeFaceImpliment::~RealtimeFaceImpliment()
{
    if (MessageCenter::hasInstance())
        MessageCenter::getInstance()->unregisterDispatcher(this);
}

void RealtimeFaceImpliment::dispatchMessage(DEVICENOTICE* notice)
{
    if (!notice)
        return;
    switch (facenotice::alarmType(*notice)) {
    case 153:
    case 155:
        m_matches->addMatch(notice);
        break;
    case 151:
        m_captures->addDetection(notice);
        break;
    default:
        break;
    }
}

void RealtimeFaceImpliment::closeAllVideo()
{
    m_screen->closeAllVideoSlot();
}

void RealtimeFaceImpliment::slotDoubleClickedTree(TreeNodeData data)
{
    if (data.nodeType != 1)
        return;
    PLAYDATA play;
    play.hwd = 0;
    play.bitType = GlobalDataCenter::getInstance()->getPlayProfile();
    play.wayNum = data.channel;
    play.deviceId = data.deviceId;
    play.winIndex = 0;
    play.vscreenId = 0;
    play.groupId = data.groupId;
    m_screen->doubleClickPlaySlot(play);
}

void RealtimeFaceImpliment::slotDragPlay(PLAYDATA)
{
    // The grid plays what is dropped on it itself.
}

void RealtimeFaceImpliment::slotGetPlayState(int nDevId, int nWayNum, QMap<int, E_CHANNEL_STATE>& mapState)
{
    m_screen->getPlayState(nDevId, nWayNum, mapState);
}

void RealtimeFaceImpliment::slotAddPerson(QString str, QString deviceId)
{
    std::unique_ptr<AddPersonPage> dialog(new AddPersonPage(deviceId.toInt(), 2, nullptr));
    Kelmar_FACE_PERSON person;
    std::memset(&person, 0, sizeof person);
    if (dialog->setPerson(person, str) < 0)
        return;
    if (dialog->exec() == 1)
        emit CCommon::GetInstance()->signalFaceLibChanged();
}

void RealtimeFaceImpliment::slotLibSupplement(QString str, QString deviceId)
{
    std::unique_ptr<LibrarySupplementPage> dialog(new LibrarySupplementPage(nullptr));
    if (!dialog->loadFaceLibs(deviceId.toInt()))
        return;
    dialog->setCapturePicture(str);
    if (dialog->exec() == 1)
        emit CCommon::GetInstance()->signalFaceLibChanged();
}
