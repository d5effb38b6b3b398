#pragma once

#include <QFont>
#include <QPixmap>
#include <QWidget>

class PersonalInfoWidget;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
struct PersonRecord;

// The match pane: the matched person's photo and fields, and the large result line.
class MatchResultWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MatchResultWidget(QWidget* parent = nullptr);
    void clearPerson();
    void showPerson(const PersonRecord* person);
    void setSimilarityText(const QString& text);
    // Shows the photo of a stored path when it lies in the photo folder; the default
    // picture otherwise.
    void setMatchPicture(const QString& path);
    void showDefaultPicture();
    void setResultText(const QString& text);

    QLabel* pictureLabel() const { return m_picture; }
    QLabel* resultLabel() const { return m_result; }
    PersonalInfoWidget* personInfo() const { return m_info; }
    // The picture size for the pane's width: w = max(200, width / 4), h = w * 3 / 4.
    QSize pictureSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont m_font;
    QPixmap m_shown;
    QLabel* m_title = nullptr;
    QLabel* m_picture = nullptr;
    PersonalInfoWidget* m_info = nullptr;
    QLabel* m_result = nullptr;
    QHBoxLayout* m_rows[3] = {};
    QVBoxLayout* m_layout = nullptr;
};
