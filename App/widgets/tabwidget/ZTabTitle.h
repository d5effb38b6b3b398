#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

// A row of 100 x 40 tab buttons over a light strip; a click names the tab by its index.
class ZTabTitle : public QWidget
{
    Q_OBJECT

public:
    explicit ZTabTitle(QWidget* parent = nullptr);

    // Adds or removes tabs at the end until there are count; a count below 1 is ignored.
    void setTabCount(int count);
    // An index outside the tabs is ignored.
    void setTabText(int index, const QString& text);
    int tabCount() const { return m_tabs.size(); }
    QPushButton* tab(int index) const { return m_tabs.value(index); }
    int currentIndex() const { return m_current; }

signals:
    void signalCurrentTabChange(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* makeTab(int index, const QString& style);
    void onTabClicked();

    QString m_currentStyle;
    QString m_normalStyle;
    QPushButton* m_firstTab = nullptr;
    QList<QPushButton*> m_tabs;
    int m_current = 0;
};
