#include "IVSDlg.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vistaconf {

IVSDlg::IVSDlg(QWidget* parent, int buttons, bool movable) : DropShadowWidget(parent, movable)
{
    setWindowFlags(Qt::SubWindow);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 10, 5);
    row->setSpacing(5);
    row->addStretch();
    auto addButton = [&](int flag, const QString& text, void (IVSDlg::*request)()) {
        if (!(buttons & flag))
            return;
        auto* button = new QPushButton(text, this);
        button->setFixedSize(80, 23);
        button->setStyleSheet(kButtonStyle);
        connect(button, &QPushButton::clicked, this, request);
        row->addWidget(button, 0, Qt::AlignBottom);
    };
    addButton(Refresh, tr("Refresh"), &IVSDlg::refreshRequested);
    addButton(Save, tr("Save"), &IVSDlg::saveRequested);
    addButton(Control, tr("Control"), &IVSDlg::saveRequested);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    content_ = new QVBoxLayout();
    page->addLayout(content_);
    page->addStretch();
    page->addLayout(row);
}

void IVSDlg::paintEvent(QPaintEvent* event)
{
    DropShadowWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor("#dce4eb"));
    painter.drawLine(0, height() - 36, width(), height() - 36);
}

} // namespace vistaconf
