// The IPv4 address editor: four fields of 0..255 in one frame, dots drawn between them.
#pragma once

#include <QLineEdit>

namespace vistaconf {

class COneIPLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit COneIPLineEdit(QWidget* parent = nullptr);
};

class CIPLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CIPLineEdit(QWidget* parent = nullptr);
    QString text() const;
    // False, and nothing changes, for a text without a dot.
    bool setText(const QString& text);
    COneIPLineEdit* field(int i) const { return fields_[i]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    COneIPLineEdit* fields_[4];
};

} // namespace vistaconf
