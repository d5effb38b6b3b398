#include "lockscreen.h"

#include "Theme.h"
#include "dialogs/ZMessageBox.h"
#include "resources/CoreResources.h"
#include "services/LoginCheck.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

lockscreen::lockscreen(QWidget* parent)
    : QWidget(parent)
{
    orvane::ensureCoreResources();
    m_shadow.load(QStringLiteral(":/background/shadow"));
    m_lock.load(QStringLiteral(":/lock/lock_2"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    resize(m_lock.size());
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));

    m_userLabel = new QLabel(tr("UserName:"), this);
    m_passwordLabel = new QLabel(tr("PassWord:"), this);
    m_userLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_passwordLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString editSheet = QStringLiteral("QLineEdit{border-style:solid;border-width:1px;border-color:#c7c7c7;"
                                             "color:#000000;font-size:12px;border-radius:2;}");
    m_userEdit = new QLineEdit(this);
    m_passwordEdit = new QLineEdit(this);
    m_userEdit->setStyleSheet(editSheet);
    m_passwordEdit->setStyleSheet(editSheet);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_unlockButton = new QPushButton(tr("UNLOCK"), this);
    m_unlockButton->resize(90, 30);
    const QColor selected = Theme::instance()->selectedColor();
    m_unlockButton->setStyleSheet(QStringLiteral("background-color:rgb(%1,%2,%3);color:white;width:90;height:30;"
                                                 "font:bold 15px;border-radius:3")
                                      .arg(selected.red())
                                      .arg(selected.green())
                                      .arg(selected.blue()));
    m_hintLabel = new QLabel(tr("The screen is locked, \n Enter the current user name and password to unlock."), this);
    m_hintLabel->setAlignment(Qt::AlignHCenter);
    QFont hintFont(QStringLiteral("微软雅黑"));
    hintFont.setPointSize(9);
    m_hintLabel->setFont(hintFont);

    m_form = new QGridLayout(this);
    // The window has two fixed sizes (the lock picture, the 310 x 150 form); the form's
    // contents must not widen it.
    m_form->setSizeConstraint(QLayout::SetNoConstraint);
    m_form->addWidget(m_hintLabel, 0, 1);
    m_form->addWidget(m_userLabel, 1, 0);
    m_form->addWidget(m_userEdit, 1, 1);
    m_form->addWidget(m_passwordLabel, 2, 0);
    m_form->addWidget(m_passwordEdit, 2, 1);
    m_form->addWidget(m_unlockButton, 3, 0, 1, 2, Qt::AlignHCenter);
    connect(m_unlockButton, &QPushButton::clicked, this, &QWidget::close);
    setFormVisible(false);
}

void lockscreen::setFormVisible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_userLabel, m_passwordLabel, m_userEdit, m_passwordEdit,
                                                      m_hintLabel, m_unlockButton})
        w->setVisible(visible);
}

qint64 lockscreen::msSincePress() const
{
    return m_pressTime.isValid() ? m_pressTime.elapsed() : 0;
}

void lockscreen::mousePressEvent(QMouseEvent* event)
{
    if (m_drag.press(this, event))
        m_pressTime.start();
}

void lockscreen::mouseMoveEvent(QMouseEvent* event)
{
    m_lastX = event->globalPos().x();
    m_lastY = event->globalPos().y();
    m_drag.move(this, event);
}

void lockscreen::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.release(event);
    if (msSincePress() < 200) {
        setFormVisible(true);
        m_expanded = true;
        resize(310, 150);
    }
}

void lockscreen::leaveEvent(QEvent*)
{
    // The window runs from its corner to the corner plus its size, both ends counted; the
    // cursor still within 10 pixels of that edge has not left the form.
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const QRect inner = QRect(topLeft, topLeft + QPoint(width(), height())).adjusted(10, 10, -10, -10);
    if (inner.contains(QPoint(m_lastX, m_lastY)))
        return;
    setFormVisible(false);
    m_expanded = false;
    resize(m_lock.size());
    update();
}

void lockscreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        close();
}

void lockscreen::closeEvent(QCloseEvent* event)
{
    const svc::LoginCheck* check = svc::LoginCheck::instance();
    QString name;
    QString password;
    check->loginUser(name, password);
    if (m_userEdit->text() == name && check->checkPassword(m_passwordEdit->text(), password)) {
        event->accept();
        return;
    }
    event->ignore();
    ZMessageBox::showMessage(tr("user name and/or password are invalid. Please try again."), ZMessageBox::Ok,
                             QString(), 0);
}

void lockscreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (!m_expanded) {
        painter.drawPixmap(0, 0, m_lock);
        return;
    }
    struct Piece { QRect target; QRect source; };
    const Piece pieces[] = {
        {{5, h - 7, w - 10, 7}, {5, 136, 200, 7}},
        {{5, 0, w - 10, 3}, {5, 0, 200, 3}},
        {{0, 3, 5, h - 10}, {0, 3, 5, 133}},
        {{w - 5, 3, 5, h - 10}, {205, 3, 5, 133}},
        {{w - 5, 0, 5, 3}, {205, 0, 5, 3}},
        {{0, 0, 5, 3}, {0, 0, 5, 3}},
        {{0, h - 7, 5, 7}, {0, 136, 5, 7}},
        {{w - 5, h - 7, 5, 7}, {205, 136, 5, 7}},
    };
    for (const Piece& p : pieces)
        painter.drawPixmap(p.target, m_shadow, p.source);
    const QColor back = Theme::instance()->backColor();
    painter.setPen(back);
    painter.setBrush(back);
    painter.drawRoundedRect(QRect(5, 3, w - 10, h - 10), 2, 1);
    painter.drawPixmap(QRect(5, 3, 32, 32), m_lock);
}
