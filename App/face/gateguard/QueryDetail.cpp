#include "QueryDetail.h"
#include "frames/WindowDrag.h"

#include "CGateGuardManager.h"
#include "buttons/CPicLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Room for four faces; the boxes show the first three.
constexpr int kFaceRoom = 4;

CPicLabel* pictureBox(QWidget* parent)
{
    auto* box = new CPicLabel(parent);
    box->setFixedSize(160, 150);
    box->setCaption(QString());
    box->setPicture(QString());
    return box;
}
}  // namespace

QueryDetail::QueryDetail(QWidget* parent)
    : ShadowPop(parent)
{
    WindowDrag::install(this);
    setTitle(tr("Person Detail"));
    setFixedSize(500, 400);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    setFont(font);

    m_captured = pictureBox(this);
    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    auto* nameCaption = new QLabel(tr("Person Name: "), this);
    nameCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* icCaption = new QLabel(tr("IC Number: "), this);
    icCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_name = new QLabel(this);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_ic = new QLabel(this);
    m_ic->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(nameCaption, 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(icCaption, 1, 0);
    grid->addWidget(m_ic, 1, 1, 1, 2);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->setContentsMargins(0, 40, 0, 10);
    top->addWidget(m_captured);
    top->addLayout(grid);
    auto* faces = new QHBoxLayout;
    for (CPicLabel*& box : m_faces) {
        box = pictureBox(this);
        faces->addWidget(box);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 10);
    layout->addLayout(top);
    layout->addLayout(faces);
    connect(this, &ShadowPop::signalClose, this, &QDialog::reject);
}

void QueryDetail::showRecord(int deviceId, const Mrl_RecordInfo& record)
{
    CGateGuardManager* manager = CGateGuardManager::instance();
    if (!manager)
        return;
    QString captured;
    manager->downloadAlarmPicture(deviceId, &record, &captured, false);
    m_captured->setPicture(captured);
    Mrl_PersonInfo person{};
    if (!manager->queryPersonById(deviceId, record.personId, &person))
        return;
    m_name->setText(QString::fromUtf8(person.name));
    m_ic->setText(QString::fromUtf8(person.idcardNum));
    Mrl_FaceInfo faces[kFaceRoom] = {};
    int count = 0;
    if (!manager->queryFaces(deviceId, person.id, faces, kFaceRoom, &count))
        return;
    for (int i = 0; i < count && i < kFaceBoxes; ++i) {
        QString path;
        manager->downloadFacePicture(deviceId, QString::fromUtf8(faces[i].faceId), faces[i].path, &path);
        m_faces[i]->setPicture(path);
    }
}

QString QueryDetail::nameText() const { return m_name->text(); }
QString QueryDetail::icText() const { return m_ic->text(); }
