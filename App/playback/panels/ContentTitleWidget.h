#pragma once

#include <QWidget>

class PushButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A collapsible section title: a label and an arrow; a click anywhere on it toggles.
class ContentTitleWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ContentTitleWidget(QWidget* parent = nullptr);
    void setTitle(const QString& text);
    QString title() const;
    void setExpanded(bool expanded);
    bool isExpanded() const;

signals:
    void ExpandContent();
    void CollapseContent();

public slots:
    void toggleButtonClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_barLayout = nullptr;
    QWidget* m_bar = nullptr;
    QLabel* m_titleLabel = nullptr;
    PushButton* m_toggleButton = nullptr;
};
