#pragma once
// WHERE clause of a query or delete built from a filter record.
//
// An opening condition is always added; a refining condition only after an earlier
// condition of the same filter was added and is otherwise ignored. Conditions are fixed
// SQL texts of the program with '?' placeholders; their values are bound in order.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QSqlQuery;

class SqlFilter
{
public:
    void opening(const QString &condition, const QVariantList &values);
    void opening(const QString &condition, const QVariant &value) { opening(condition, QVariantList{value}); }
    // True when the condition was added.
    bool refining(const QString &condition, const QVariantList &values);
    bool refining(const QString &condition, const QVariant &value) { return refining(condition, QVariantList{value}); }

    // Values of placeholders after the WHERE clause (limit, offset); bound last.
    void appendValues(const QVariantList &values) { m_trailing.append(values); }

    bool isEmpty() const { return m_conditions.isEmpty(); }
    int size() const { return m_conditions.size(); }

    // "" when no condition was added, otherwise " where a and b ...".
    QString whereClause() const;
    // Binds the values in condition order (positional).
    void bind(QSqlQuery &query) const;
    // The same values as a list, for a runner that binds a list itself.
    QVariantList values() const { return m_values + m_trailing; }

private:
    QStringList m_conditions;
    QVariantList m_values;
    QVariantList m_trailing;
};

// The text with LIKE's wildcards and the escape character escaped, for use with
// "like ? escape '\'" so that what the operator typed matches literally.
QString escapeLike(const QString &text);
