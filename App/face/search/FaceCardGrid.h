#pragma once

class QGridLayout;
class QScrollArea;
class QWidget;

// The scrolling four-column grid of pictures of the thumbnail and detail views.
struct FaceCardGrid {
    QScrollArea* scroll = nullptr;
    QWidget* content = nullptr;
    QGridLayout* grid = nullptr;

    static FaceCardGrid build(QWidget* owner);
};
