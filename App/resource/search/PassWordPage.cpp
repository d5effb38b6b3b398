#include "PassWordPage.h"

#include "Theme.h"
#include "common/ResourcePrompt.h"
#include "picturebuttons/ZPressButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PassWordPage::PassWordPage(QWidget* parent) : ResourcePop(parent)
{
    setFixedSize(350, 225);
    setTitle(tr("Login Information"));
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff}"));
    auto edit = [&]() {
        auto* e = new QLineEdit(this);
        e->setFixedSize(220, 28);
        e->setStyleSheet(QStringLiteral("QLineEdit{border-style:solid;border-width:1px;border-color:#c7c7c7;"
                                        "color:#000000;font-size:12px;background:#ffffff;}"));
        return e;
    };
    m_userEdit = edit();
    m_passEdit = edit();
    m_passEdit->setEchoMode(QLineEdit::Password);
    auto mark = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFixedSize(20, 20);
        l->setStyleSheet(QStringLiteral("color:#ff0000;font-size:10px;"));
        return l;
    };
    Theme* theme = Theme::instance();
    m_okButton = new ZPressButton(tr("OK"), this);
    m_cancelButton = new ZPressButton(tr("Cancel"), this);
    for (ZPressButton* b : {m_okButton, m_cancelButton}) {
        b->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
        b->setFixedSize(120, 28);
    }
    m_userMark = mark(QStringLiteral("*"));
    m_passMark = mark(QStringLiteral(" "));
    m_userRow = new QHBoxLayout;
    m_userRow->addWidget(new QLabel(tr("User Name:"), this));
    m_userRow->addWidget(m_userEdit);
    m_userRow->addWidget(m_userMark);
    m_passRow = new QHBoxLayout;
    m_passRow->addWidget(new QLabel(tr("Password:"), this));
    m_passRow->addWidget(m_passEdit);
    m_passRow->addWidget(m_passMark);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addStretch(1);
    m_buttonRow->addWidget(m_okButton);
    m_buttonRow->addSpacing(16);
    m_buttonRow->addWidget(m_cancelButton);
    m_buttonRow->addStretch(1);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(12, 4, 12, 8);
    m_mainLayout->addSpacing(53);
    m_mainLayout->addLayout(m_userRow);
    m_mainLayout->addSpacing(8);
    m_mainLayout->addLayout(m_passRow);
    m_mainLayout->addSpacing(8);
    m_mainLayout->addStretch(1);
    m_mainLayout->addLayout(m_buttonRow);
    connect(m_cancelButton, &QPushButton::clicked, this, &PassWordPage::slotCancel);
    connect(this, &ShadowPop::signalClose, this, &PassWordPage::slotCancel);
    connect(m_okButton, &QPushButton::clicked, this, &PassWordPage::slotOk);
}

QString PassWordPage::getUserName() const { return m_userEdit->text(); }
QString PassWordPage::getPassWord() const { return m_passEdit->text(); }

void PassWordPage::slotOk()
{
    if (m_userEdit->text().isEmpty()) {
        resource::tell(tr("empty valid"));
        return;
    }
    done(1);
}

void PassWordPage::slotCancel()
{
    done(-1);
}

void PassWordPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        slotOk();
}
