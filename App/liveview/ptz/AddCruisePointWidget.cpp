#include "AddCruisePointWidget.h"

#include "PtzNotice.h"
#include "Theme.h"
#include "picturebuttons/ZPressButton.h"
#include "preset/SqlPresetDatabase.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kDefaultTime = 5;
constexpr int kDefaultSpeed = 30;
} // namespace

AddCruisePointWidget::AddCruisePointWidget(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(tr("Add Preset Point"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(16, 16, 16, 12);
    auto row = [this, main](const QString& text, QWidget* field) {
        auto* r = new QHBoxLayout();
        auto* l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("color:#ffffff"));
        l->setFixedWidth(70);
        r->addWidget(l);
        r->addWidget(field);
        main->addLayout(r);
    };
    m_presetBox = new QComboBox(this);
    m_timeBox = new QSpinBox(this);
    m_timeBox->setRange(5, 99);
    m_timeBox->setValue(kDefaultTime);
    m_speedBox = new QSpinBox(this);
    m_speedBox->setRange(1, 99);
    m_speedBox->setValue(kDefaultSpeed);
    row(tr("Preset Point"), m_presetBox);
    row(tr("Time(S)"), m_timeBox);
    row(tr("Speed"), m_speedBox);
    auto* buttons = new QHBoxLayout();
    m_save = new ZPressButton(tr("Save"), this);
    m_cancel = new ZPressButton(tr("Cancel"), this);
    const QColor selected = Theme::instance()->selectedColor();
    for (ZPressButton* b : {m_save, m_cancel}) {
        b->setFixedSize(80, 23);
        b->setButtonColors(selected, selected, Qt::white);
        buttons->addWidget(b);
    }
    main->addLayout(buttons);
    resize(260, 160);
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
    p.fillRect(rect(), Theme::instance()->contentColor());
    p.setPen(Theme::instance()->labelBgColor());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AddCruisePointWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_pressOffset = event->globalPos() - pos();
    }
}

void AddCruisePointWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPos() - m_pressOffset);
}

void AddCruisePointWidget::mouseReleaseEvent(QMouseEvent*) { m_dragging = false; }
