#include "NVDOperatorWidget.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

QPushButton* pictureButton(QWidget* parent, const QString& tip, const QString& picture)
{
    auto* b = new QPushButton(parent);
    b->setFixedSize(25, 25);
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(%1);}"
                                    "QPushButton:hover{border-image:url(%1_hover);}")
                         .arg(picture));
    b->hide();
    return b;
}

} // namespace

NVDOperatorWidget::NVDOperatorWidget(QWidget* parent) : QWidget(parent)
{
    m_modify = pictureButton(this, tr("modify"), QStringLiteral(":/sysButton/modify"));
    m_link = pictureButton(this, tr("link"), QStringLiteral(":/sysButton/link"));
    m_unlink = pictureButton(this, tr("unlink"), QStringLiteral(":/sysButton/unlink"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch();
    row->addWidget(m_modify);
    row->addWidget(m_link);
    row->addWidget(m_unlink);
    row->addStretch();
    connect(m_modify, &QPushButton::clicked, this, &NVDOperatorWidget::signalModify);
    connect(m_link, &QPushButton::clicked, this, &NVDOperatorWidget::signalLink);
    connect(m_unlink, &QPushButton::clicked, this, &NVDOperatorWidget::signalUnlink);
}
