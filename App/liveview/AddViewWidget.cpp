#include "AddViewWidget.h"
#include "frames/WindowDrag.h"

#include "Theme.h"
#include "picturebuttons/ZPressButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

AddViewWidget::AddViewWidget(QWidget* parent) : QWidget(parent)
{
    WindowDrag::install(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(240, 120);
    m_label = new QLabel(tr("Add View:"), this);
    m_label->setGeometry(8, 35, 75, 20);
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_label->setStyleSheet(QStringLiteral("color:#ffffff;"));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("addViewName"));
    m_nameEdit->setFrame(false);
    m_nameEdit->setGeometry(93, 35, 130, 20);
    m_nameEdit->setStyleSheet(QStringLiteral("border-style:solid;border-width:1px;border-color:lightgray;border-radius:1px;"));
    m_saveButton = new ZPressButton(tr("Save"), this);
    m_saveButton->setGeometry(25, 75, 80, 23);
    m_cancelButton = new ZPressButton(tr("Cancel"), this);
    m_cancelButton->setGeometry(130, 75, 80, 23);
    const QColor sel = Theme::instance()->selectedColor();
    m_saveButton->setButtonColors(sel, sel, Qt::white);
    m_cancelButton->setButtonColors(sel, sel, Qt::white);
    connect(m_saveButton, &QPushButton::clicked, this, &AddViewWidget::saveViewSlot);
    connect(m_cancelButton, &QPushButton::clicked, this, &AddViewWidget::cancelSlot);
}

AddViewWidget::~AddViewWidget() = default;

void AddViewWidget::setViewName(const QString& name) { m_nameEdit->setText(name); }
QString AddViewWidget::viewName() const { return m_nameEdit->text(); }

void AddViewWidget::setWindowCount(int)
{
    m_nameEdit->setFocus(Qt::OtherFocusReason);
}

void AddViewWidget::saveViewSlot()
{
    emit addNewPlanViewSignal(m_nameEdit->text());
    close();
}

void AddViewWidget::cancelSlot()
{
    m_nameEdit->clear();
    close();
}

void AddViewWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::instance()->backColor());
}
