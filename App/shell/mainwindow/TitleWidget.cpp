#include "TitleWidget.h"

#include "Theme.h"
#include "buttons/ToolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

const char kWindowButtonStyle[] = "QToolButton{background:transparent;color:#ffffff;border:none;font-size:14px;"
                                  "padding:2px 8px;}QToolButton:hover{background:rgba(255,255,255,40);}";

QToolButton* windowButton(const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QString::fromLatin1(kWindowButtonStyle));
    return button;
}

} // namespace

TitleWidget::TitleWidget(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(50);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 5, 0);
    row->setSpacing(4);
    m_title = new QLabel(Theme::instance()->mainTitle(), this);
    m_title->setStyleSheet(QStringLiteral("color:#ffffff;font-size:16px;font-weight:bold;"));
    row->addWidget(m_title);
    row->addSpacing(20);
    m_tabRow = new QHBoxLayout;
    m_tabRow->setSpacing(2);
    row->addLayout(m_tabRow);
    row->addStretch();
    m_user = windowButton(QString(), tr("Logout"), this);
    QToolButton* help = windowButton(QStringLiteral("?"), tr("Help"), this);
    help->hide(); // present but hidden, as the skin button would be
    QToolButton* lock = windowButton(tr("Lock"), tr("Lock"), this);
    QToolButton* min = windowButton(QStringLiteral("\u2013"), tr("Min"), this);
    QToolButton* max = windowButton(QStringLiteral("\u25a1"), tr("Max"), this);
    QToolButton* close = windowButton(QStringLiteral("\u2715"), tr("Close"), this);
    m_user->setObjectName(QStringLiteral("title_user"));
    lock->setObjectName(QStringLiteral("title_lock"));
    close->setObjectName(QStringLiteral("title_close"));
    for (QToolButton* b : {m_user, help, lock, min, max, close})
        row->addWidget(b);
    connect(m_user, &QToolButton::clicked, this, &TitleWidget::userClicked);
    connect(lock, &QToolButton::clicked, this, &TitleWidget::lockClicked);
    connect(help, &QToolButton::clicked, this, &TitleWidget::helpClicked);
    connect(min, &QToolButton::clicked, this, &TitleWidget::minClicked);
    connect(max, &QToolButton::clicked, this, &TitleWidget::maxClicked);
    connect(close, &QToolButton::clicked, this, &TitleWidget::closeClicked);
}

void TitleWidget::openTab(int code, const QString& text, bool closable)
{
    if (!tabButton(code)) {
        // The shared page-bar button: the page code is its user value; the main window
        // decides the selection, so a click only reports the code.
        auto* button = new ToolButton(QStringLiteral(":/toolWidget/") + (code == 1 ? QStringLiteral("home")
                                                                                    : QStringLiteral("version")),
                                      code, this);
        button->setText(text);
        button->setObjectName(QStringLiteral("tab_%1").arg(code));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(qMax(90, button->fontMetrics().horizontalAdvance(text) + 50), height());
        if (closable) {
            button->showCloseButton();
            connect(button, &ToolButton::closeButtonClicked, this, [this, code] { emit tabCloseClicked(code); });
        }
        connect(button, &ToolButton::clicked, this, [this, code] { emit tabClicked(code); });
        connect(button, &ToolButton::dragOut, this, [this, code] { emit tabDragOut(code); });
        m_tabRow->addWidget(button);
        m_tabs.append(Tab{code, button});
    }
    selectTab(code);
}

void TitleWidget::removeTab(int code)
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].code == code) {
            m_tabs[i].button->hide();
            m_tabs[i].button->deleteLater();
            m_tabs.removeAt(i);
            break;
        }
    }
    if (m_selected == code)
        m_selected = 0;
}

void TitleWidget::selectTab(int code)
{
    m_selected = code;
    for (const Tab& tab : m_tabs)
        tab.button->setSelected(tab.code == code);
}

QList<int> TitleWidget::openCodes() const
{
    QList<int> codes;
    for (const Tab& tab : m_tabs)
        codes.append(tab.code);
    return codes;
}

ToolButton* TitleWidget::tabButton(int code) const
{
    for (const Tab& tab : m_tabs) {
        if (tab.code == code)
            return tab.button;
    }
    return nullptr;
}

void TitleWidget::setUserName(const QString& name)
{
    m_user->setText(name);
}

void TitleWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit maxClicked();
    QWidget::mouseDoubleClickEvent(event);
}

void TitleWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->titleColor());
}
