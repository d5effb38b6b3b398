#pragma once

#include <QPushButton>

class QLineEdit;

// A flat button at the right end of a line edit that toggles between "search" and
// "clear". The flag is true while the owner shows a search result.
class SearchButton : public QPushButton
{
    Q_OBJECT
public:
    explicit SearchButton(QLineEdit* parent);

    void setSearchState(bool searching);
    bool searchState() const { return m_searching; }
    void showSearchIcon();
    void showReturnIcon();

signals:
    void searchButtonClicked(bool searching);

public slots:
    void clickedslot();

private:
    bool m_searching = false;
};
