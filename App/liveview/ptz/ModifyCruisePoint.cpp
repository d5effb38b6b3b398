#include "ModifyCruisePoint.h"

#include "PtzNotice.h"
#include "Theme.h"
#include "picturebuttons/ZPressButton.h"
#include "preset/SqlPresetDatabase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

ModifyCruisePoint::ModifyCruisePoint(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(16, 16, 16, 12);
    m_name = new QLineEdit(this);
    m_name->setReadOnly(true);
    m_timeBox = new QSpinBox(this);
    m_timeBox->setRange(5, 99);
    for (auto [text, field] : {std::pair<QString, QWidget*>{tr("Name"), m_name}, {tr("Time(S)"), m_timeBox}}) {
        auto* r = new QHBoxLayout();
        auto* l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("color:#ffffff"));
        l->setFixedWidth(60);
        r->addWidget(l);
        r->addWidget(field);
        main->addLayout(r);
    }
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
    resize(240, 130);
    connect(m_save, &QPushButton::clicked, this, &ModifyCruisePoint::saveSlot);
    connect(m_cancel, &QPushButton::clicked, this, &ModifyCruisePoint::cancelSlot);
}

void ModifyCruisePoint::setBind(int bindId, const QString& name, int seconds)
{
    m_bindId = bindId;
    m_name->setText(name);
    m_timeBox->setValue(seconds);
}

int ModifyCruisePoint::time() const { return m_timeBox->value(); }

void ModifyCruisePoint::saveSlot()
{
    SqlPresetDatabase db;
    PRESETPOINTBIND point;
    bool ok = db.open();
    if (ok) {
        db.getPresetPointBind(m_bindId, point);
        ok = point.presetPointId == m_bindId;
    }
    if (ok) {
        point.name = m_name->text();
        point.myTime = m_timeBox->value();
        ok = db.modifyPresetPointBind(m_bindId, point);
    }
    db.close();
    if (!ok) {
        PtzNotice::show(tr("The cruise point could not be saved."));
        return;
    }
    emit saveData();
    hide();
}

void ModifyCruisePoint::cancelSlot()
{
    hide();
    m_bindId = 0;
    m_name->clear();
    m_timeBox->setValue(2);
}

void ModifyCruisePoint::spinValuedChangedSlot(const QString& text)
{
    if (text.toInt() <= 1)
        m_timeBox->setValue(2);
}

void ModifyCruisePoint::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::instance()->contentColor());
    p.setPen(Theme::instance()->labelBgColor());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
