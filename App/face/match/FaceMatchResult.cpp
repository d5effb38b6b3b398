#include "FaceMatchResult.h"

#include "CDevManager.h"
#include "FaceNoticeFields.h"
#include "FacePictures.h"
#include "FaceRecordText.h"
#include "FaceStyles.h"
#include "buttons/CPicLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FaceMatchResult::FaceMatchResult(QWidget* parent) : QWidget(parent)
{
    setFont(facestyle::pageFont());
    m_library = new CPicLabel(this);
    m_capture = new CPicLabel(this);
    m_library->setFixedSize(60, 60);
    m_capture->setFixedSize(60, 60);
    auto line = [this] {
        auto* label = new QLabel(this);
        label->setFixedHeight(16);
        // Device texts are shown as they are, never as markup.
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    m_name = line();
    m_sex = line();
    m_info = line();
    m_id = line();
    m_device = line();
    m_time = line();
    m_temperature = line();

    auto* pictures = new QHBoxLayout;
    pictures->setSpacing(2);
    pictures->addWidget(m_library);
    pictures->addWidget(m_capture);
    auto* person = new QHBoxLayout;
    person->setSpacing(10);
    person->addWidget(m_name);
    person->addWidget(m_sex);
    person->addWidget(m_info);
    person->addWidget(m_temperature);
    person->addStretch();
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_device);
    texts->addWidget(m_time);
    texts->addLayout(person);
    texts->addWidget(m_id);
    // Seven lines beside two 60-pixel pictures in a 62-pixel row: no room to spare.
    texts->setSpacing(0);
    texts->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(6);
    row->addLayout(pictures);
    row->addLayout(texts);
    row->addStretch();
}

void FaceMatchResult::setData(const DEVICENOTICE* notice, bool known)
{
    const Kelmar_FACE_RESULT* r = notice ? facenotice::faceResult(*notice) : nullptr;
    if (!r)
        return;
    const int deviceId = notice->strDevId.toInt();
    m_capture->setPicture(facepictures::underStore(notice->strExtra));
    QString library;
    facepictures::libraryPicture(deviceId, r->stFaceLibPic, library, false);
    m_library->setPicture(facepictures::underStore(library));
    m_name->setText(facetext::gbk(r->szPersonName));
    m_sex->setText(r->nSex == 1 ? tr("Male") : r->nSex == 2 ? tr("Female") : QString());
    if (known)
        m_info->setText(tr("Similarity") + QLatin1Char(' ') + QString::number(r->nSimilarity) + QLatin1Char('%'));
    else if (r->nStrangerCount > 0)
        m_info->setText(tr("Stranger matched times") + QLatin1Char(' ') + QString::number(r->nStrangerCount));
    else
        m_info->setText(tr("Stranger"));
    m_id->setText(facetext::idLine(*r));
    DeviceRecord device;
    const QString deviceName = CDevManager::GetInstance()->GetDeviceInfo(deviceId, device) ? device.name : QString();
    m_device->setText(tr("Device name") + QLatin1Char(' ') + deviceName);
    m_time->setText(tr("Detect Time") + QLatin1Char(' ') + facetext::detectTime(*r));
    m_temperature->setText(tr("Temperature") + QLatin1Char(' ') + facetext::temperature(r->nTemperature));
}

QString FaceMatchResult::nameText() const { return m_name->text(); }
QString FaceMatchResult::sexText() const { return m_sex->text(); }
QString FaceMatchResult::infoText() const { return m_info->text(); }
QString FaceMatchResult::idText() const { return m_id->text(); }
QString FaceMatchResult::deviceText() const { return m_device->text(); }
QString FaceMatchResult::timeText() const { return m_time->text(); }
QString FaceMatchResult::temperatureText() const { return m_temperature->text(); }
