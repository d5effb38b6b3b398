#pragma once

#include <QBrush>
#include <QPen>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QToolButton;
class iisTaskPanelScheme;

// One foldable box: a header with the title and, when expandable, a fold button; below it
// the content, whose layout callers fill through groupLayout().
class iisTaskBox : public QWidget
{
    Q_OBJECT

public:
    iisTaskBox(const QString& title, bool expandable = true, QWidget* parent = nullptr);

    void setHeaderStyleSheet(const QString& sheet);
    void setScheme(const iisTaskPanelScheme* scheme);
    QBoxLayout* groupLayout() const { return m_groupLayout; }
    QWidget* header() const { return m_header; }
    QWidget* group() const { return m_group; }
    QToolButton* foldButton() const { return m_foldButton; }
    bool isFolded() const { return m_folded; }
    QString title() const;

public slots:
    void foldMe(bool fold);

signals:
    void foldChanged(bool folded);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateFoldArrow();

    QWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_foldButton = nullptr;
    QWidget* m_group = nullptr;
    QBoxLayout* m_groupLayout = nullptr;
    bool m_folded = false;
    bool m_expandable = true;
    QBrush m_groupBrush;
    QPen m_groupPen;
};
