/*
 * Edits the dwell time of one stored cruise point. setBind fills the fields for a binding id, and
 * saveSlot reads that record, changes it, writes it back and announces it with saveData.
 * Cancelling hides the dialog and drops the id.
 */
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
    setFixedSize(180, 140);
    setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    const QString fieldStyle = QStringLiteral("border-style:solid;border-width:1px;border-color:lightgray;border-radius:1px;");
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(10, 10, 10, 10);
    m_name = new QLineEdit(this);
    m_name->setFixedSize(90, 23);
    m_name->setFont(font);
    // The name is shown for orientation and cannot be edited here.
    m_name->setEnabled(false);
    m_name->setStyleSheet(fieldStyle);
    m_timeBox = new QSpinBox(this);
    m_timeBox->setFixedSize(90, 23);
    // The spin box forces each value into this range, including those set by code.
    m_timeBox->setRange(5, 99);
    m_timeBox->setStyleSheet(fieldStyle);
    // Each row sits centred between two stretches.
    auto centred = [main](std::initializer_list<QWidget*> widgets) {
        auto* r = new QHBoxLayout();
        r->setContentsMargins(0, 0, 0, 0);
        r->addStretch();
        for (QWidget* w : widgets)
            r->addWidget(w);
        r->addStretch();
        main->addLayout(r);
    };
    for (auto [text, field] : {std::pair<QString, QWidget*>{tr("Name: "), m_name}, {tr("Time: "), m_timeBox}}) {
        auto* l = new QLabel(text, this);
        l->setFixedSize(60, 23);
        centred({l, field});
    }
    m_save = new ZPressButton(tr("Save"), this);
    m_cancel = new ZPressButton(tr("Cancel"), this);
    const QColor selected = Theme::instance()->selectedColor();
    for (ZPressButton* b : {m_save, m_cancel}) {
        b->setFixedSize(75, 23);
        b->setButtonColors(selected, selected, Qt::white);
    }
    centred({m_save, m_cancel});
    connect(m_save, &QPushButton::clicked, this, &ModifyCruisePoint::saveSlot);
    connect(m_cancel, &QPushButton::clicked, this, &ModifyCruisePoint::cancelSlot);
}

void ModifyCruisePoint::setBind(int bindId, const QString& name, int seconds)
{
    m_bindId = bindId;
    m_name->setText(name);
    // A stored time outside the range is shown clamped: 3 appears as 5 and 120 as 99, and saving
    // then writes the clamped value.
    m_timeBox->setValue(seconds);
}

int ModifyCruisePoint::time() const { return m_timeBox->value(); }

void ModifyCruisePoint::saveSlot()
{
    SqlPresetDatabase db;
    PRESETPOINTBIND point;
    bool ok = db.open();
    if (ok) {
        // The whole record is read first, so that the fields not edited here keep their stored
        // values when it is written back. If the record does not come back with the asked id,
        // nothing is written.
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
        // The dialog stays open with its values, so the user can try again.
        return;
    }
    // Receivers read bindId() and time() from the dialog, so both must still hold the saved values
    // here.
    emit saveData();
    hide();
}

void ModifyCruisePoint::cancelSlot()
{
    hide();
    // The id is cleared so that the cancelled binding is not kept for later use.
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
    // A one pixel pen draws the right and bottom lines just past the rectangle's size, so 180 by
    // 140 is drawn as 179 by 139 to keep them inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
