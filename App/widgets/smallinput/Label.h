#pragma once

#include <QLabel>
#include <QString>

// A tag-like label with a coloured left bar; its width follows its text.
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(const QString& text, QWidget* parent = nullptr);

    QString tagText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
