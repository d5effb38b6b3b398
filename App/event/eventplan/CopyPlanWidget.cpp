#include "CopyPlanWidget.h"
#include "frames/WindowDrag.h"

#include "EventDrawer.h"
#include "Theme.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

CopyPlanWidget::CopyPlanWidget(QWidget* parent)
    : ShadowPop(parent)
{
    WindowDrag::install(this);
    setTitle(tr("Copy To Plan"));
    setFixedSize(820, 630);
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    m_channel = new QLabel(tr("Current Channel: "), this);
    m_event = new QLabel(tr("Current Event: "), this);
    QFont infoFont(QStringLiteral("Arial"));
    infoFont.setPixelSize(14);
    for (QLabel* l : {m_channel, m_event}) {
        l->setFont(infoFont);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    auto* star = new QLabel(QStringLiteral("*"), this);
    star->setStyleSheet(QStringLiteral("color:#ff0000;"));
    star->setFixedWidth(4);
    auto* copyTo = new QLabel(tr("Copy To Event: "), this);
    m_drawer = new EventDrawer(nullptr, 2);
    auto* scroll = new QScrollArea(this);
    scroll->setFixedWidth(250);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:10px;background:#2D3A50;}"
        "QScrollBar::handle:vertical{background:#5e718e;min-height:20px;}"
        "QScrollBar::add-line:vertical{image:url(:/common/down);}QScrollBar::sub-line:vertical{image:url(:/common/up);}"
        "QScrollBar::add-line:vertical:hover{image:url(:/common/down_hover);}"
        "QScrollBar::sub-line:vertical:hover{image:url(:/common/up_hover);}"));
    scroll->setWidget(m_drawer);
    auto* strip = new QWidget(this);
    strip->setFixedHeight(36);
    strip->setAttribute(Qt::WA_StyledBackground);
    const QColor c = Theme::instance()->labelBgColor();
    strip->setStyleSheet(QStringLiteral("background-color:rgb(%1,%2,%3);").arg(c.red()).arg(c.green()).arg(c.blue()));
    auto* tipPicture = new QLabel(this);
    tipPicture->setPixmap(QPixmap(QStringLiteral(":/eventplanNew/tip")));
    auto* tip = new QLabel(tr("After copying, event subscription will be automatically enabled"), this);
    m_ok = new ZPressButton(tr("OK"), this);
    m_cancel = new ZPressButton(tr("Cancel"), this);
    for (ZPressButton* b : {m_ok, m_cancel}) {
        b->setFixedSize(130, 28);
        b->setButtonColors(Theme::instance()->selectedColor(), Theme::instance()->selectedColor(), Qt::white);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 50, 20, 15);
    column->addWidget(m_channel);
    column->addWidget(m_event);
    column->addWidget(strip);
    auto* listRow = new QHBoxLayout();
    listRow->addWidget(star, 0, Qt::AlignTop);
    listRow->addWidget(copyTo, 0, Qt::AlignTop);
    listRow->addWidget(scroll);
    listRow->addStretch();
    column->addLayout(listRow);
    auto* tipRow = new QHBoxLayout();
    tipRow->addWidget(tipPicture);
    tipRow->addWidget(tip);
    tipRow->addStretch();
    column->addLayout(tipRow);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CopyPlanWidget::okSlot);
    connect(m_cancel, &QPushButton::clicked, this, &CopyPlanWidget::cancelSlot);
    connect(this, &ShadowPop::signalClose, this, &CopyPlanWidget::cancelSlot);
}

void CopyPlanWidget::setInfo(const QString& channel, const QString& eventName)
{
    m_channel->setText(tr("Current Channel: ") + channel);
    m_event->setText(tr("Current Event: ") + eventName);
}

QString CopyPlanWidget::channelText() const { return m_channel->text(); }
QList<int> CopyPlanWidget::selectedAlarmTypes() const { return m_drawer->checkedAlarmTypes(); }
void CopyPlanWidget::reset() { m_drawer->resetDrawer(); }

void CopyPlanWidget::okSlot()
{
    if (!m_drawer->checkedAlarmTypes().isEmpty()) {
        done(1);
        return;
    }
    EventPrompt::ask(tr("Please Select a alarm first!"), ZMessageBox::Ok);
}

void CopyPlanWidget::cancelSlot()
{
    done(-1);
}
