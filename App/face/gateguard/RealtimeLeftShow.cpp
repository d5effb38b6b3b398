#include "RealtimeLeftShow.h"

#include "CGateGuardManager.h"
#include "GateTableLook.h"
#include "buttons/CPicLabel.h"
#include "smallinput/Label.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

RealtimeLeftShow::RealtimeLeftShow(QWidget* parent)
    : QWidget(parent)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    setFont(font);

    auto* caption = new Label(tr("Match Pic"), this);
    caption->setFixedSize(120, 22);
    caption->setAlignment(Qt::AlignCenter);
    m_pause = new QCheckBox(tr("Pause Receive"), this);
    m_pause->setStyleSheet(QStringLiteral(
        "QCheckBox{background:transparent;}"
        "QCheckBox::indicator:unchecked{image:url(:/common/checkbox);}"
        "QCheckBox::indicator:indeterminate{image:url(:/common/checkbox_indeterm);}"
        "QCheckBox::indicator:checked{image:url(:/common/checkbox_checked);}"));
    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addStretch();
    top->addWidget(m_pause);

    m_captured = new CPicLabel(this);
    m_captured->setFixedSize(160, 180);
    m_captured->setCaption(QString());
    m_face = new CPicLabel(this);
    m_face->setFixedSize(160, 180);
    m_face->setCaption(QString());
    m_captured->setPicture(QString());
    m_face->setPicture(QString());
    auto* pictures = new QVBoxLayout;
    pictures->setContentsMargins(30, 10, 10, 10);
    pictures->addWidget(m_captured);
    pictures->addWidget(m_face);

    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    const QString captions[4] = {tr("Device: "), tr("Time: "), tr("Name: "), tr("IC Number: ")};
    QLabel** values[4] = {&m_device, &m_time, &m_name, &m_ic};
    for (int i = 0; i < 4; ++i) {
        auto* c = new QLabel(captions[i], this);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *values[i] = new QLabel(this);
        (*values[i])->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(c, i, 0);
        grid->addWidget(*values[i], i, 1, 1, 2);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(top);
    layout->addLayout(pictures);
    layout->addLayout(grid);
}

void RealtimeLeftShow::showAlarm(int deviceId, const GateGuardAlarm& alarm, int mode)
{
    if (mode == 0) {
        if (m_pause->isChecked())
            return;
    } else if (mode == 1) {
        m_pause->setChecked(true);
    } else {
        return;
    }
    m_captured->setPicture(alarm.strPicPath);
    QString face;
    QString name;
    QString ic;
    if (alarm.nType != 0) {
        if (CGateGuardManager* manager = CGateGuardManager::instance())
            face = manager->queryFacesAndDownload(deviceId, alarm.szPersonId);
        name = alarm.strName;
        ic = alarm.strICNumber;
    }
    m_face->setPicture(face);
    m_name->setText(name);
    m_ic->setText(ic);
    m_device->setText(gateguard::deviceName(deviceId));
    m_time->setText(gateguard::timeText(alarm.llTime));
}

void RealtimeLeftShow::slotShowAlarmPic(int deviceId, const GateGuardAlarm& alarm)
{
    showAlarm(deviceId, alarm, 1);
}

QString RealtimeLeftShow::deviceText() const { return m_device->text(); }
QString RealtimeLeftShow::timeText() const { return m_time->text(); }
QString RealtimeLeftShow::nameText() const { return m_name->text(); }
QString RealtimeLeftShow::icText() const { return m_ic->text(); }
