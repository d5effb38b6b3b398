#include "CheckBox.h"

#include "resources/CoreResources.h"

#include <QCheckBox>
#include <QHBoxLayout>

CheckBox::CheckBox(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_rowId(text.toInt())
{
    orvane::ensureCoreResources();
    m_checkBox = new QCheckBox(text, this);
    m_checkBox->setMinimumSize(45, 16);
    m_checkBox->setMaximumSize(150, 16);
    m_checkBox->setStyleSheet(QStringLiteral(
        "QCheckBox{ background:transparent; }"
        "QCheckBox::indicator:unchecked{ background:transparent;image:url(:/common/checkbox); }"
        "QCheckBox::indicator:indeterminate{ image:url(:/common/checkbox_indeterm); }"
        "QCheckBox::indicator:checked{ background:transparent;image:url(:/common/checkbox_checked); }"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addSpacing(10);
    m_layout->addWidget(m_checkBox);
    m_layout->addStretch();
    setStyleSheet(QStringLiteral("QWidget{ background:transparent;color:#ffffff }"));
    // Only the operator's clicks are reported, not states set by the table.
    connect(m_checkBox, &QCheckBox::clicked, this, &CheckBox::stateChangedSlot);
}

Qt::CheckState CheckBox::checkState() const { return m_checkBox->checkState(); }
void CheckBox::setCheckState(Qt::CheckState state) { m_checkBox->setCheckState(state); }
void CheckBox::setText(const QString& text) { m_checkBox->setText(text); }
void CheckBox::setData(int key, const QVariant& value) { m_data.insert(key, value); }

void CheckBox::stateChangedSlot(bool checked)
{
    emit stateChanged(m_rowId, checked);
}
