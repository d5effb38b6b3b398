#include "ZMessageBox.h"
#include "frames/WindowDrag.h"

#include "Theme.h"
#include "picturebuttons/ZPressButton.h"
#include "resources/CoreResources.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

ZMessageBox::ZMessageBox(QWidget* parent)
    : QDialog(parent)
{
    WindowDrag::install(this);
    orvane::ensureCoreResources();
    // A dialog window of its owner (its transient for the window system), modal for the
    // whole program.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setMinimumSize(270, 140);

    const QColor labelBg = Theme::instance()->labelBgColor();
    m_titleLabel = new QLabel(this);
    m_titleLabel->setFixedHeight(30);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("background-color:rgb(%1,%2,%3);color:#ffffff;border-bottom-color:#dae5ea;"
                                               "border-bottom-width: 0px;border-bottom-style : solid;")
                                    .arg(labelBg.red())
                                    .arg(labelBg.green())
                                    .arg(labelBg.blue()));
    m_messageLabel = new QLabel(this);
    m_messageLabel->setStyleSheet(QStringLiteral("color:#ffffff;"));
    m_checkBox = new QCheckBox(tr("Delete linked info"), this);
    m_checkBox->setChecked(false);
    m_checkBox->hide();
    m_checkBox->setStyleSheet(QStringLiteral("QCheckBox{color:#ffffff;}"
                                             "QCheckBox::indicator:unchecked{image:url(:/common/checkbox);}"
                                             "QCheckBox::indicator:checked{image:url(:/common/checkbox_checked);}"));

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addWidget(m_titleLabel);
    m_mainLayout->addStretch(1);
    m_mainLayout->addWidget(m_messageLabel);
    m_mainLayout->addStretch(1);
    m_mainLayout->addWidget(m_checkBox, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(0);
    m_buttonRow->setContentsMargins(20, 12, 20, 12);
    m_mainLayout->addLayout(m_buttonRow);

    setStyleSheet(QStringLiteral("ZMessageBox{border-style:solid; border-width:1px;border-color:lightgray;}"));
}

void ZMessageBox::addButton(int code, const QString& text)
{
    auto* button = new ZPressButton(text, this);
    const QColor selected = Theme::instance()->selectedColor();
    button->setButtonColors(selected, selected, Qt::white);
    button->setFixedSize(95, 25);
    m_buttonRow->addStretch();
    m_buttonRow->addWidget(button);
    m_buttonRow->addStretch();
    connect(button, &QPushButton::clicked, this, [this, code] {
        m_resultCode = code;
        close();
    });
}

int ZMessageBox::showMessage(const QString& text, int buttons, const QString& title, int autoCloseMs,
                             QWidget* owner)
{
    if (!owner)
        owner = QApplication::activeWindow();
    if (owner)
        owner = owner->window();
    // A window already closed (and perhaps about to be deleted) owns no box: the box would go
    // with it before anybody saw it.
    if (owner && !owner->isVisible())
        owner = nullptr;
    // On the heap: an owner that goes while the box is up takes the box with it.
    QPointer<ZMessageBox> box = new ZMessageBox(owner);
    box->m_titleLabel->setText(title.isEmpty() ? tr("Notice") : title);
    // Four spaces on each side of every line: a second line would otherwise start at the
    // box's very edge.
    const QString pad = QStringLiteral("    ");
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = pad + line + pad;
    box->m_messageLabel->setText(lines.join(QLatin1Char('\n')));
    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    if (buttons & Ok)
        box->addButton(Ok, tr("OK"));
    if (buttons & Yes)
        box->addButton(Yes, tr("Yes"));
    if (buttons & No)
        box->addButton(No, tr("No"));
    if (buttons & CheckBox)
        box->m_checkBox->show();
    if (autoCloseMs > 0)
        QTimer::singleShot(autoCloseMs, box.data(), &ZMessageBox::onSlotTimeoutToCloseMeFunc);
    // The box holds the whole program while it is up, so no window may come above it: a
    // window manager keeps a modal dialog above the windows it blocks, but without one (and
    // whatever a window manager does) a window that is shown or raised, as the alarm windows
    // are by every new alarm, would hide the box and leave the mouse with nowhere to go.
    qApp->installEventFilter(box.data());
    box->exec();
    if (!box)
        return Ok;
    qApp->removeEventFilter(box.data());
    int result = box->m_resultCode;
    if (box->m_checkBox->isChecked())
        result += CheckBox;
    delete box.data();
    return result;
}

bool ZMessageBox::guards(const QWidget* window) const
{
    if (!window || window == this || !isVisible())
        return false;
    // Menus, lists and tips (they belong to the window under the mouse) and the box's own
    // windows may stand above it.
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip)
        return false;
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w == this)
            return false;
    // Only the box the operator must answer now: a box opened over this one guards this one.
    return QApplication::activeModalWidget() == this;
}

bool ZMessageBox::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && guards(widget)) {
            // After the window's own show or raise has reached the window system.
            QMetaObject::invokeMethod(this, [this] {
                if (isVisible())
                    raise();
            }, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ZMessageBox::onSlotTimeoutToCloseMeFunc()
{
    qDebug() << "ZMessageBox::onSlotTimeoutToCloseMeFunc------";
    close();
}

void ZMessageBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
    painter.setPen(QPen(QColor(128, 128, 128, 63), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.end();
    QDialog::paintEvent(event);
}
