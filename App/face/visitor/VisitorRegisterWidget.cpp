#include "VisitorRegisterWidget.h"

#include "AccessOperatorWidget.h"
#include "CCommon.h"
#include "DeviceNotice.h"
#include "FacePhotoStore.h"
#include "FeatureRequests.h"
#include "GlobalDataCenter.h"
#include "MatchResultWidget.h"
#include "MessageCenter.h"
#include "PassReason.h"
#include "PersonText.h"
#include "ProgramDir.h"
#include "VisitorCaptureWidget.h"
#include "VisitorRegisterListWidget.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QDateTime>
#include <QImage>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr int kMatchMessage = 905;
constexpr int kAdmitAbove = 80;
constexpr int kOutput = 1;

bool isFaceAlarm(int type)
{
    return type == 52 || type == 151 || type == 153 || type == 155;
}

QSplitter* makeSplitter(Qt::Orientation orientation, QWidget* first, QWidget* second, int s1, int s2)
{
    auto* splitter = new QSplitter(orientation);
    splitter->setHandleWidth(1);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: #dce4eb }"));
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    splitter->addWidget(first);
    splitter->addWidget(second);
    splitter->setStretchFactor(0, s1);
    splitter->setStretchFactor(1, s2);
    return splitter;
}

} // namespace

VisitorRegisterWidget::VisitorRegisterWidget(QWidget* parent)
    : QWidget(parent), visitorDb(std::make_unique<SqlVisitorDatabase>())
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("background-color:white;"));
    m_requests = new FeatureRequests(this);
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(kReplyTimeoutMs);
    // A match that is never answered must not stop every later capture from being matched.
    connect(&m_replyTimer, &QTimer::timeout, this, [this] { m_awaitingReply = false; });

    m_list = new VisitorRegisterListWidget(this);
    m_list->resize(232, 300);
    m_capture = new VisitorCaptureWidget(this);
    m_capture->setFixedWidth(430);
    m_capture->setCaptureInfo(QString(), QString());
    m_match = new MatchResultWidget(this);
    m_operator = new AccessOperatorWidget(this);
    m_operator->setFixedHeight(150);
    const int passTip = GlobalDataCenter::getInstance()->getPassTip();
    if (passTip == 1)
        m_operator->hide();
    m_upper = makeSplitter(Qt::Horizontal, m_capture, m_match, 1, 4);
    m_right = makeSplitter(Qt::Vertical, m_upper, m_operator, 5, 1);
    m_main = makeSplitter(Qt::Horizontal, m_list, m_right, 1, 5);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(5);
    m_layout->addWidget(m_main);

    const QSettings config(ProgramDir::filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    if (config.value(QStringLiteral("system/syslayout"), 0).toInt() == 1) {
        MessageCenter::getInstance()->registerDispatcher(this);
        m_registered = true;
    }
    connect(m_requests, &FeatureRequests::matchReply, this,
            [this](DEVICENOTICE* notice) { receiveSignalSlot(notice); });
    connect(m_operator, &AccessOperatorWidget::passSignal, this, &VisitorRegisterWidget::passSlot);
}

VisitorRegisterWidget::~VisitorRegisterWidget()
{
    if (m_registered && MessageCenter::hasInstance())
        MessageCenter::getInstance()->unregisterDispatcher(this);
}

#ifdef ORVANE_TEST_HOOKS
void VisitorRegisterWidget::setTimings(int releaseMs, int replyTimeoutMs)
{
    m_releaseMs = releaseMs;
    m_replyTimer.setInterval(replyTimeoutMs);
}
#endif

void VisitorRegisterWidget::dispatchMessage(DEVICENOTICE* notice)
{
    if (!m_enabled || !notice || !isFaceAlarm(notice->nSubId))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString time = now.toString(QStringLiteral("yyyy:MM:dd")) + QLatin1Char(':')
                         + now.toString(QStringLiteral("HH:mm:ss"));
    m_capture->setCaptureInfo(time, tr("Go out"));
    const int words = CCommon::GetInstance()->Nop();
    int32_t* buffer = m_requests->allocate(words);
    int status = 0;
    // Capture pictures are read only from under the picture store.
    QString root;
    GlobalDataCenter::getStorePath(root);
    const QString path = FacePhotoStore::insideRoot(notice->strExtra, root);
    m_capture->showCaptureFile(path);
    m_list->addCaptureFile(time, path);
    QImage image;
    if (buffer && !path.isEmpty() && image.load(path)) {
        const QByteArray pathText = path.toUtf8();
        status = CCommon::GetInstance()->ValidateArgs(reinterpret_cast<intptr_t>(pathText.constData()), 0, 0, 0,
                                                      image.width(), image.height(), 0,
                                                      reinterpret_cast<intptr_t>(buffer));
    }
    if (buffer && status == 1 && !m_awaitingReply) {
        m_awaitingReply = true;
        m_replyTimer.start();
        if (!m_requests->postMatch(notice->strDevId.toInt(), buffer)) {
            // Nothing was sent, so no reply will come.
            m_awaitingReply = false;
            m_replyTimer.stop();
        }
        return;
    }
    m_requests->release(buffer);
}

void VisitorRegisterWidget::receiveSignalSlot(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!m_enabled || !notice)
        return;
    notice->AddRef();
    if (notice->nMsgId == kMatchMessage) {
        decide(notice);
        m_awaitingReply = false;
        m_replyTimer.stop();
    }
    notice->Release();
}

void VisitorRegisterWidget::decide(DEVICENOTICE* n)
{
    const int count = n->nCount;
    const auto* ids = static_cast<const int32_t*>(n->pData);
    const auto* scores = reinterpret_cast<const int32_t*>(n->pItems);
    if (count <= 0 || !ids || !scores) {
        m_match->showDefaultPicture();
        m_match->clearPerson();
        m_match->setResultText(tr("No pass,please manually release!"));
        return;
    }
    int bestScore = 0;
    int bestId = 0;
    for (int i = 0; i < count; ++i) {
        if (scores[i] > bestScore) {
            bestScore = scores[i];
            bestId = ids[i];
        }
    }
    visitorDb->openDefault();
    auto person = std::make_unique<PersonRecord>();
    person->personId = -1;
    person->sex = -1;
    person->org = -2;
    person->type = -1;
    const bool found = visitorDb->getPerson(person.get(), bestId);
    if (!found || bestScore <= kAdmitAbove) {
        m_match->clearPerson();
        m_match->showDefaultPicture();
        m_match->setResultText(tr("No record was found!"));
        visitorDb->close();
        return;
    }
    m_match->showPerson(person.get());
    m_match->setSimilarityText(tr("similarity:%%1").arg(bestScore));
    m_match->setMatchPicture(QString::fromUtf8(person->picturePath));
    const bool black = person->org == -1;
    m_match->setResultText(black ? tr("BLACK!") : tr("Audit through, please release!"));
    // A refused attempt leaves its trace in the log as well.
    VisitRecord visit;
    visit.personId = person->personId;
    std::memcpy(visit.name, person->name, sizeof visit.name);
    visit.sex = person->sex;
    visit.type = person->type;
    std::memcpy(visit.certificate, person->certificate, sizeof visit.certificate);
    std::memcpy(visit.company, person->company, sizeof visit.company);
    visit.passReason = black ? PassReason::RejectVisit : PassReason::AutoRecog;
    PersonText::put(visit.visitTime, sizeof visit.visitTime,
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    std::memcpy(visit.picturePath, person->picturePath, sizeof visit.picturePath);
    visitorDb->addVisitRecord(&visit);
    if (!black) {
        const int device = CCommon::GetInstance()->GetVisitorAlarmDevice();
        switchOutputOn(device != 0 ? device : n->nValue);
    }
    visitorDb->close();
}

void VisitorRegisterWidget::switchOutputOn(int deviceId)
{
    if (deviceId <= 0)
        return;
    CCommon::GetInstance()->ControlAlarmOut(kOutput, 1, deviceId);
    // Whatever was switched on goes off again on the same device.
    QTimer::singleShot(m_releaseMs, this,
                       [deviceId] { CCommon::GetInstance()->ControlAlarmOut(kOutput, 0, deviceId); });
}

void VisitorRegisterWidget::passSlot()
{
    switchOutputOn(CCommon::GetInstance()->GetVisitorAlarmDevice());
}

void VisitorRegisterWidget::TurnOff()
{
    CCommon::GetInstance()->ControlAlarmOut(kOutput, 0, CCommon::GetInstance()->GetVisitorAlarmDevice());
}
