#include "NVDEditWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

NVDEditWidget::NVDEditWidget(QWidget* parent, bool masked) : QWidget(parent), m_masked(masked)
{
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_edit = new QLineEdit(this);
    m_edit->setAlignment(Qt::AlignCenter);
    if (masked)
        m_edit->setEchoMode(QLineEdit::Password);
    m_edit->hide();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_label);
    row->addWidget(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &NVDEditWidget::onSlotChangedEdit);
}

void NVDEditWidget::show(const QString& text)
{
    if (m_masked) {
        m_label->setText(QString(text.size(), QChar(0x25CF)));
        return;
    }
    m_label->setText(text);
    m_label->setToolTip(text);
    m_edit->setToolTip(text);
}

void NVDEditWidget::setText(const QString& text)
{
    m_edit->setText(text);
    show(text);
}

QString NVDEditWidget::text() const
{
    return m_edit->text();
}

void NVDEditWidget::onSlotChangedEdit(const QString& text)
{
    show(text);
}

void NVDEditWidget::setEditing(bool editing)
{
    m_editing = editing;
    m_edit->setVisible(editing);
    m_label->setVisible(!editing);
}
