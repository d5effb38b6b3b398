#pragma once
// The query tab: conditions on the left, results on the right.
#include <QWidget>

class GateSearchRightWidget;
class SearchCondLeftWidget;

class GateGuardQuery : public QWidget
{
    Q_OBJECT

public:
    explicit GateGuardQuery(QWidget* parent = nullptr);

    SearchCondLeftWidget* conditions() const { return m_left; }
    GateSearchRightWidget* results() const { return m_right; }

private:
    SearchCondLeftWidget* m_left = nullptr;
    GateSearchRightWidget* m_right = nullptr;
};
