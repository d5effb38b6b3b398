/*
 * Starts, stops and asks to delete one recorded locus from its table row. Run and stop go to the
 * device through send(), while deletion is only signalled, with the row number, for the owner to
 * carry out.
 */
#include "LocusOperatorWidget.h"

#include "CCommon.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
constexpr int kRunLocus = 62;

QPushButton* makeButton(QWidget* parent, int size, const QString& tip, const QString& picture)
{
    auto* b = new QPushButton(parent);
    b->setFixedSize(size, size);
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{ background:transparent;border-image:url(:/ptz/%1); }").arg(picture));
    return b;
}
} // namespace

LocusOperatorWidget::LocusOperatorWidget(QWidget* parent) : QWidget(parent)
{
    m_rowLayout = new QHBoxLayout(this);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_run = makeButton(this, 13, tr("run locus"), QStringLiteral("small-start"));
    m_stop = makeButton(this, 13, tr("stop locus"), QStringLiteral("small-stop"));
    // Run and stop share one place in the row: one of them is hidden at a time, and the two slots
    // swap them.
    m_stop->hide();
    m_delete = makeButton(this, 16, tr("delete locus"), QStringLiteral("delete"));
    m_rowLayout->addSpacing(5);
    m_rowLayout->addWidget(m_run);
    m_rowLayout->addWidget(m_stop);
    m_rowLayout->addSpacing(2);
    m_rowLayout->addWidget(m_delete);
    m_rowLayout->addSpacing(5);
    connect(m_run, &QPushButton::clicked, this, &LocusOperatorWidget::onSlotStartLocusFunc);
    connect(m_stop, &QPushButton::clicked, this, &LocusOperatorWidget::onSlotStopLocusFunc);
    connect(m_delete, &QPushButton::clicked, this, &LocusOperatorWidget::onSlotDeleteLocusFunc);
}

// Both directions use the same command and differ only in the last argument. The device id is
// stored as text, and toInt() gives 0 if it is not a number.
void LocusOperatorWidget::send(bool run)
{
    qDebug() << (run ? "run locus" : "stop locus") << m_locus.id << m_locus.device << m_locus.channel;
    CCommon::GetInstance()->PtzTrackControl(m_locus.device.toInt(), m_locus.channel, kRunLocus, m_locus.name,
                                            m_locus.id, run);
}

void LocusOperatorWidget::onSlotStartLocusFunc()
{
    // The buttons swap at the click and do not wait for an answer from the device.
    m_run->hide();
    m_stop->show();
    send(true);
    emit signalSelectRow(m_row);
}

void LocusOperatorWidget::onSlotStopLocusFunc()
{
    m_run->show();
    m_stop->hide();
    send(false);
    emit signalSelectRow(m_row);
}

void LocusOperatorWidget::onSlotDeleteLocusFunc()
{
    // The row is selected first, so whoever handles the deletion finds it already current.
    emit signalSelectRow(m_row);
    emit signalDeleteLocus(m_row);
}
