#include "iisTaskBox.h"

#include "iisTaskPanelScheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

iisTaskBox::iisTaskBox(const QString& title, bool expandable, QWidget* parent)
    : QWidget(parent), m_expandable(expandable)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("iisTaskBoxHeader"));
    m_header->setAttribute(Qt::WA_StyledBackground, true);
    m_header->setFixedHeight(26);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(8, 0, 4, 0);
    m_title = new QLabel(title, m_header);
    m_title->setStyleSheet(QStringLiteral("color:#ffffff;background:transparent;"));
    headerRow->addWidget(m_title, 1);
    m_foldButton = new QToolButton(m_header);
    m_foldButton->setAutoRaise(true);
    m_foldButton->setFixedSize(20, 20);
    m_foldButton->setCursor(Qt::PointingHandCursor);
    m_foldButton->setVisible(expandable);
    headerRow->addWidget(m_foldButton);
    connect(m_foldButton, &QToolButton::clicked, this, [this] { foldMe(!m_folded); });
    outer->addWidget(m_header);

    m_group = new QWidget(this);
    m_groupLayout = new QVBoxLayout(m_group);
    m_groupLayout->setContentsMargins(4, 4, 4, 4);
    m_groupLayout->setSpacing(2);
    outer->addWidget(m_group);
    updateFoldArrow();
}

QString iisTaskBox::title() const { return m_title->text(); }

void iisTaskBox::setHeaderStyleSheet(const QString& sheet) { m_header->setStyleSheet(sheet); }

void iisTaskBox::setScheme(const iisTaskPanelScheme* scheme)
{
    if (!scheme)
        return;
    m_groupBrush = scheme->groupBackground;
    m_groupPen = scheme->groupBorder;
    m_header->setFixedHeight(scheme->headerHeight);
    m_title->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(scheme->headerText.name()));
    m_foldButton->setStyleSheet(
        QStringLiteral("QToolButton{color:%1;border:none;background:transparent;}QToolButton:hover{color:%2;}")
            .arg(scheme->foldButton.name(), scheme->foldButtonOver.name()));
    update();
}

void iisTaskBox::foldMe(bool fold)
{
    if (!m_expandable && fold)
        return;
    if (m_folded == fold)
        return;
    m_folded = fold;
    m_group->setVisible(!fold);
    updateFoldArrow();
    emit foldChanged(fold);
}

void iisTaskBox::updateFoldArrow()
{
    m_foldButton->setArrowType(m_folded ? Qt::DownArrow : Qt::UpArrow);
}

void iisTaskBox::paintEvent(QPaintEvent*)
{
    if (m_folded || m_groupBrush.style() == Qt::NoBrush)
        return;
    QPainter p(this);
    const QRect r = m_group->geometry();
    p.fillRect(r, m_groupBrush);
    p.setPen(m_groupPen);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}
