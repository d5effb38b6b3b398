#include "smallinput/SearchButton.h"

#include "hostservices/InputResources.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace {

constexpr int kButtonWidth = 35;

QString sheetFor(const QString& picture, const QString& hoverPicture)
{
    return QStringLiteral("QPushButton#search{background:transparent;background-repeat:no-repeat;background-image:url(%1);}"
                          "QPushButton#search:hover,pressed{background:transparent;background-repeat:no-repeat;background-image:url(%2);}")
        .arg(picture, hoverPicture);
}

} // namespace

SearchButton::SearchButton(QLineEdit* parent)
    : QPushButton(parent)
{
    ensureInputWidgetResources();
    setObjectName(QStringLiteral("search"));

    const QSize size(kButtonWidth, parent->sizeHint().height() + 15);
    setMinimumSize(size);
    setMaximumSize(size);
    setFocusPolicy(Qt::NoFocus);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);

    auto* layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addStretch();
    layout->addWidget(this);
    // Typed text never runs under the button.
    parent->setTextMargins(0, 1, kButtonWidth, 1);

    showSearchIcon();
    // Queued: the owner reacts after the click event has been handled completely.
    connect(this, SIGNAL(clicked()), this, SLOT(clickedslot()), Qt::QueuedConnection);
}

void SearchButton::setSearchState(bool searching)
{
    m_searching = searching;
}

void SearchButton::showSearchIcon()
{
    setStyleSheet(sheetFor(QStringLiteral(":/deviceTree/search"), QStringLiteral(":/deviceTree/search_hover")));
}

void SearchButton::showReturnIcon()
{
    setStyleSheet(sheetFor(QStringLiteral(":/deviceTree/return"), QStringLiteral(":/deviceTree/return_hover")));
}

void SearchButton::clickedslot()
{
    m_searching = !m_searching;
    emit searchButtonClicked(m_searching);
}
