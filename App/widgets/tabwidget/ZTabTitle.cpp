#include "ZTabTitle.h"

#include "Theme.h"

#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kTabWidth = 100;
constexpr int kTabHeight = 40;

QString tabStyle(const QColor& text, const QColor& background, const QColor& topBorder)
{
    return QStringLiteral("QPushButton{color:rgb(%1,%2,%3);background:rgb(%4,%5,%6);border:none;"
                          "border-top-style:solid;border-top-width:5px;border-top-color:rgb(%7,%8,%9);}")
        .arg(text.red())
        .arg(text.green())
        .arg(text.blue())
        .arg(background.red())
        .arg(background.green())
        .arg(background.blue())
        .arg(topBorder.red())
        .arg(topBorder.green())
        .arg(topBorder.blue());
}

} // namespace

ZTabTitle::ZTabTitle(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(kTabHeight);
    const Theme* theme = Theme::instance();
    const QColor selected = theme->selectedColor();
    const QColor back = theme->backColor();
    // The current tab carries the selection colour in its text and top border; the others
    // are plain white on the page colour, so the operator sees which tab is in front.
    m_currentStyle = tabStyle(selected, back, selected);
    m_normalStyle = tabStyle(Qt::white, back, back);
    m_firstTab = makeTab(0, m_currentStyle);
    m_firstTab->setText(QStringLiteral("0"));
    m_tabs.append(m_firstTab);
}

QPushButton* ZTabTitle::makeTab(int index, const QString& style)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QString::number(index));
    button->setStyleSheet(style);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(index * kTabWidth, 0, kTabWidth, kTabHeight);
    connect(button, &QPushButton::clicked, this, &ZTabTitle::onTabClicked);
    button->show();
    return button;
}

void ZTabTitle::setTabCount(int count)
{
    if (count < 1)
        return;
    while (m_tabs.size() < count)
        m_tabs.append(makeTab(m_tabs.size(), m_normalStyle));
    while (m_tabs.size() > count) {
        QPushButton* last = m_tabs.takeLast();
        last->hide();
        last->deleteLater();
    }
    if (m_current >= m_tabs.size())
        m_current = 0;
}

void ZTabTitle::setTabText(int index, const QString& text)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    m_tabs[index]->setText(text);
}

void ZTabTitle::onTabClicked()
{
    auto* clicked = qobject_cast<QPushButton*>(sender());
    if (!clicked)
        return;
    const int index = clicked->objectName().toInt();
    m_current = index;
    emit signalCurrentTabChange(index);
    for (QPushButton* b : m_tabs)
        b->setStyleSheet(b == clicked ? m_currentStyle : m_normalStyle);
}

void ZTabTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor strip(241, 245, 251);
    painter.setPen(strip);
    painter.setBrush(strip);
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
