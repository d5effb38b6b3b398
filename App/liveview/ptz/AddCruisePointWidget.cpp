#include "AddCruisePointWidget.h"
#include "frames/WindowDrag.h"

#include "PtzNotice.h"
#include "Theme.h"
#include "picturebuttons/ZPressButton.h"
#include "preset/SqlPresetDatabase.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kDefaultTime = 5;
constexpr int kDefaultSpeed = 30;
} // namespace

AddCruisePointWidget::AddCruisePointWidget(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    WindowDrag::install(this);
    setWindowTitle(tr("Add Preset Point"));
    setFixedSize(280, 200);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(5, 5, 10, 5);
    auto row = [this, main](const QString& text, QWidget* field) {
        auto* r = new QHBoxLayout();
        r->setContentsMargins(0, 0, 0, 0);
        auto* l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("color:white;"));
        l->setFixedSize(110, 20);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setFixedSize(100, 20);
        r->addWidget(l);
        r->addWidget(field);
        main->addLayout(r);
    };
    m_presetBox = new QComboBox(this);
    m_presetBox->setFocusPolicy(Qt::NoFocus);
    m_presetBox->setStyleSheet(QStringLiteral(
        "QComboBox{ border:1px solid #cccccc; color:white; }"
        "QComboBox::drop-down{ width:23px; border:none; background:transparent; }"
        "QComboBox::down-arrow{ image:url(:/common/down-arrow); }"));
    const QString spinStyle = QStringLiteral(
        "QSpinBox{ border:1px solid #dce4eb; color:white; }QSpinBox:hover,QSpinBox:focus{ border:1px solid #c7e2f1; }"
        "QSpinBox::up-arrow{ image:url(:/common/up_hover); }QSpinBox::down-arrow{ image:url(:/common/down_hover); }");
    m_timeBox = new QSpinBox(this);
    m_timeBox->setRange(5, 99);
    m_timeBox->setValue(kDefaultTime);
    m_timeBox->setStyleSheet(spinStyle);
    m_speedBox = new QSpinBox(this);
    m_speedBox->setRange(1, 99);
    m_speedBox->setValue(kDefaultSpeed);
    m_speedBox->setStyleSheet(spinStyle);
    row(tr("Preset Point:"), m_presetBox);
    row(tr("Cruise Time(S):"), m_timeBox);
    row(tr("Cruise Speed:"), m_speedBox);
    main->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    m_save = new ZPressButton(tr("save"), this);
    m_cancel = new ZPressButton(tr("cancel"), this);
    const QColor selected = Theme::instance()->selectedColor();
    buttons->addStretch();
    for (ZPressButton* b : {m_save, m_cancel}) {
        b->setFixedSize(66, 24);
        b->setButtonColors(selected, selected, Qt::white);
        buttons->addWidget(b);
    }
    main->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, &AddCruisePointWidget::saveSlot);
    connect(m_cancel, &QPushButton::clicked, this, &AddCruisePointWidget::cancelSlot);
}

void AddCruisePointWidget::setChannel(int deviceId, int channel, int channelKey)
{
    m_deviceId = deviceId;
    m_channel = channel;
    m_channelKey = channelKey;
}

void AddCruisePointWidget::reloadPresets()
{
    if (m_deviceId == 0 || m_channel == 0)
        return;
    m_presetBox->clear();
    QList<PresetPointRecord> presets;
    SqlPresetDatabase db;
    db.open();
    db.getPresetPoints(presets, m_deviceId, m_channel);
    db.close();
    for (const PresetPointRecord& p : presets)
        m_presetBox->addItem(p.name, p.presetPointId);
    m_timeBox->setValue(kDefaultTime);
    m_speedBox->setValue(kDefaultSpeed);
}

void AddCruisePointWidget::removePreset(int presetNo)
{
    const int i = m_presetBox->findData(presetNo);
    if (i >= 0)
        m_presetBox->removeItem(i);
}

void AddCruisePointWidget::saveSlot()
{
    if (m_presetBox->currentText().isEmpty()) {
        PtzNotice::show(tr("The presetpoint is empty!"));
        return;
    }
    SqlPresetDatabase db;
    bool ok = db.open();
    CruisePathRecord path;
    if (ok && !db.getCruisePath(path, m_pathName, m_deviceId, m_channel)) {
        path.pathId = db.getMaxCruisePathId() + 1;
        path.name = m_pathName;
        path.myDevice = m_deviceId;
        path.waynum = m_channel;
        path.channelId = m_channelKey;
        ok = db.addCruisePath(path);
    }
    PRESETPOINTBIND point;
    if (ok) {
        point.presetPointId = db.getMaxPresetPointBindId() + 1;
        point.name = m_presetBox->currentText();
        point.myDevice = m_deviceId;
        point.waynum = m_channel;
        point.myPath = path.pathId;
        point.myTime = m_timeBox->value();
        point.mySpeed = m_speedBox->value();
        point.myPresetPointId = m_presetBox->currentData().toInt();
        ok = db.addPresetPointBind(point);
    }
    db.close();
    if (!ok) {
        // The dialog stays open with what the operator chose.
        PtzNotice::show(tr("The cruise point could not be saved."));
        return;
    }
    emit addPresetPointBind(point);
    m_timeBox->setValue(kDefaultTime);
    m_speedBox->setValue(kDefaultSpeed);
    hide();
}

void AddCruisePointWidget::cancelSlot()
{
    m_timeBox->setValue(kDefaultTime);
    m_speedBox->setValue(kDefaultSpeed);
    hide();
}

void AddCruisePointWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor content = Theme::instance()->contentColor();
    p.fillRect(rect(), content);
    // The inner line is in the ground's own colour: the dialog shows no frame of its own.
    p.setPen(content);
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}
