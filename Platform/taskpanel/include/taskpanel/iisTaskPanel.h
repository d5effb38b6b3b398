#pragma once

#include "iisTaskPanelScheme.h"

#include <QWidget>

class QVBoxLayout;
class iisTaskBox;

// A vertical column of boxes painted in one scheme.
class iisTaskPanel : public QWidget
{
    Q_OBJECT

public:
    explicit iisTaskPanel(QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    void addStretch(int stretch = 0);
    // The scheme is copied into the column and its boxes; the caller keeps ownership.
    void setScheme(iisTaskPanelScheme* scheme);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
    // A copy, so that releasing the shared scheme never leaves a column pointing at it.
    iisTaskPanelScheme m_scheme;
    bool m_hasScheme = false;
};
