#include "SqlFilter.h"

#include <QSqlQuery>

void SqlFilter::opening(const QString &condition, const QVariantList &values)
{
    m_conditions.append(condition);
    m_values.append(values);
}

bool SqlFilter::refining(const QString &condition, const QVariantList &values)
{
    if (m_conditions.isEmpty())
        return false;
    opening(condition, values);
    return true;
}

QString SqlFilter::whereClause() const
{
    if (m_conditions.isEmpty())
        return QString();
    return QStringLiteral(" where ") + m_conditions.join(QStringLiteral(" and "));
}

void SqlFilter::bind(QSqlQuery &query) const
{
    for (const QVariant &value : m_values)
        query.addBindValue(value);
    for (const QVariant &value : m_trailing)
        query.addBindValue(value);
}

QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}
