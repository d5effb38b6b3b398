/*
 * Builds a single row of controls and reports the preview box as two separate signals, one to
 * start and one to stop. The accessors read and write the child widgets directly, so the bar keeps
 * no second copy of the name or the preview state.
 */
#include "PlanViewBar.h"

#include "hostservices/UiFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

PlanViewBar::PlanViewBar(QWidget* parent) : QWidget(parent)
{
    resize(500, 40);
    QFont font = UiFont::standard();
    font.setPixelSize(12);
    // Copied after the pixel size is set, so the title differs from the other texts in weight
    // only.
    QFont bold = font;
    bold.setBold(true);

    m_title = new QLabel(tr("New View Plan"), this);
    m_title->setFixedSize(140, 20);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setFont(bold);
    m_title->setStyleSheet(QStringLiteral("color:#ffffff;"));
    m_nameLabel = new QLabel(tr("Plan Name:"), this);
    m_nameLabel->setFixedSize(85, 20);
    m_nameLabel->setFont(font);
    m_nameLabel->setStyleSheet(QStringLiteral("color:#ffffff;"));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setFixedSize(125, 25);
    m_nameEdit->setFont(font);
    m_nameEdit->setStyleSheet(QStringLiteral("QLineEdit{color:#ffffff;background-color:transparent;border-style:solid;"
                                             "border-width:1px;border-color:#425067;}"));
    m_screens = new QComboBox(this);
    m_screens->setFixedSize(100, 20);
    m_screens->setFont(font);
    // The first entry becomes the current one, so currentVScreenId() has an entry to read although
    // the box stays hidden.
    m_screens->addItem(tr("Select"), QString());
    m_screens->hide();
    m_preview = new QCheckBox(tr("Preview"), this);
    m_preview->setFixedSize(100, 20);
    m_preview->setFont(font);
    m_preview->setStyleSheet(QStringLiteral(
        "QCheckBox{color:#ffffff;}QCheckBox::indicator:unchecked{image:url(:/common/checkbox);}"
        "QCheckBox::indicator:checked{image:url(:/common/checkbox_checked);}"));

    // The two stretches share the free width on either side of the name group, which keeps the
    // title at the left edge and the preview box at the right. The hidden screen box takes up no
    // width.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_title);
    layout->addStretch();
    layout->addWidget(m_nameLabel);
    layout->addWidget(m_nameEdit);
    layout->addSpacing(20);
    layout->addWidget(m_screens);
    layout->addStretch();
    layout->addWidget(m_preview);

    connect(m_preview, &QCheckBox::stateChanged, this, &PlanViewBar::stateChangedSlot);
}

void PlanViewBar::clearPlanName() { m_nameEdit->clear(); }
QString PlanViewBar::planName() const { return m_nameEdit->text(); }
void PlanViewBar::setPlanName(const QString& name) { m_nameEdit->setText(name); }
// A call that changes the box goes through stateChangedSlot() and emits the same signal as a
// click, so it starts or stops the preview. A call with the value the box already has emits
// nothing.
void PlanViewBar::setPreviewChecked(bool checked) { m_preview->setChecked(checked); }
bool PlanViewBar::isPreviewChecked() const { return m_preview->isChecked(); }
int PlanViewBar::currentVScreenId() const { return m_screens->currentData().toInt(); }

// The state is compared with both end values, so a partially checked box would emit neither
// signal.
void PlanViewBar::stateChangedSlot(int state)
{
    if (state == Qt::Checked)
        emit startPlanviewPreView();
    else if (state == Qt::Unchecked)
        emit closePlanviewVideo();
}
