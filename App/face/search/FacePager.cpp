#include "FacePager.h"

#include "FaceStyles.h"
#include "buttons/LayoutPushButton.h"
#include "dialogs/ZMessageBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>

FacePager::FacePager(bool sizeValidated, PageBoxEcho echo, QWidget* parent) : QWidget(parent), m_echo(echo)
{
    setFont(facestyle::pageFont());
    const char* icons[4] = {":/common/first-page", ":/common/prev-page", ":/common/next-page", ":/common/last-page"};
    const QString tips[4] = {tr("First Page"), tr("Prev Page"), tr("Next Page"), tr("Last Page")};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new LayoutPushButton(this);
        m_buttons[i]->setPixName(QStringLiteral(":/common/pageto"), QString::fromLatin1(icons[i]));
        m_buttons[i]->setIconMode(true);
        m_buttons[i]->setToolTip(tips[i]);
        connect(m_buttons[i], &QPushButton::clicked, this, &FacePager::onClickedChangePage);
    }
    auto* validator = new QRegExpValidator(QRegExp(QStringLiteral("^[1-9][0-9]{0,2}$")), this);
    m_pageBox = new QLineEdit(QStringLiteral("1"), this);
    m_sizeBox = new QLineEdit(QStringLiteral("16"), this);
    for (QLineEdit* box : {m_pageBox, m_sizeBox}) {
        box->setFixedWidth(50);
        box->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        box->installEventFilter(this);
    }
    m_pageBox->setValidator(validator);
    if (sizeValidated)
        m_sizeBox->setValidator(validator);
    m_status = new QLabel(tr("No Records"), this);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(m_buttons[0]);
    m_row->addWidget(m_buttons[1]);
    m_row->addWidget(m_pageBox);
    m_row->addWidget(m_buttons[2]);
    m_row->addWidget(m_buttons[3]);
    m_row->addSpacing(10);
    m_row->addWidget(new QLabel(tr("Per Page"), this));
    m_row->addWidget(m_sizeBox);
    m_row->addWidget(new QLabel(tr("Items"), this));
    m_row->addSpacing(10);
    m_row->addWidget(m_status);
    m_row->addStretch();
}

void FacePager::reset()
{
    m_total = 0;
    m_currentPage = 1;
    m_pageBox->setText(QStringLiteral("1"));
    m_status->setText(tr("No Records"));
}

bool FacePager::showPage(int page, bool force)
{
    bool ok = false;
    const int size = m_sizeBox->text().toInt(&ok);
    if (!ok || size < 1)
        m_sizeBox->setText(QString::number(m_pageSize));
    m_pageSize = m_sizeBox->text().toInt();
    if (m_total == 0) {
        m_pageBox->setText(QStringLiteral("1"));
        return false;
    }
    const int pages = m_total / m_pageSize + (m_total % m_pageSize ? 1 : 0);
    const int target = std::min(std::max(page, 1), pages);
    if (m_echo == PageBoxEcho::EveryRequest)
        m_pageBox->setText(QString::number(target));
    if (target == m_currentPage && !force)
        return false;
    emit clearPage();
    m_currentPage = target;
    m_pageBox->setText(QString::number(target));
    m_status->setText(tr("page %1 of %2, total %3").arg(target).arg(pages).arg(m_total));
    emit drawPage((target - 1) * m_pageSize, std::min(m_total, target * m_pageSize));
    return true;
}

void FacePager::onClickedChangePage()
{
    const QObject* from = sender();
    if (from == m_buttons[0])
        showPage(1, false);
    else if (from == m_buttons[1])
        showPage(m_currentPage - 1, false);
    else if (from == m_buttons[2])
        showPage(m_currentPage + 1, false);
    else if (from == m_buttons[3])
        showPage(kLastPage, false);
}

bool FacePager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_pageBox || watched == m_sizeBox)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int n = static_cast<QLineEdit*>(watched)->text().toInt();
            if (watched == m_pageBox) {
                if (n > 0)
                    showPage(n, false);
                else
                    ZMessageBox::showMessage(tr("Invalid page number!"), ZMessageBox::Ok);
            } else {
                if (n > 0)
                    showPage(m_currentPage, true);
                else
                    ZMessageBox::showMessage(tr("Invalid number!"), ZMessageBox::Ok);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
