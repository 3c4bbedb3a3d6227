/*
 * Turns a list of field, comparison and value terms into a WHERE clause and the matching list of
 * bound values. Both walk m_terms in the same order, so placeholder i always takes value i. where
 * starts from an empty condition; andWhere returns an extended copy, so a condition can be reused.
 */
#include "store/WatchDataCondition.h"

#include <QStringList>

namespace {

// Each field maps to a fixed column name, so no caller text ever reaches the SQL.
QString columnName(WatchDataCondition::Field field)
{
    switch (field) {
    case WatchDataCondition::Field::StartTime: return QStringLiteral("start_time");
    case WatchDataCondition::Field::EndTime: return QStringLiteral("end_time");
    case WatchDataCondition::Field::Steps: return QStringLiteral("steps");
    case WatchDataCondition::Field::StepType: return QStringLiteral("step_type");
    case WatchDataCondition::Field::ServerId: return QStringLiteral("server_id");
    case WatchDataCondition::Field::DeviceMac: return QStringLiteral("device_mac");
    }
    Q_UNREACHABLE();
}

// IS and IS NOT so that "no MAC" (NULL) compares like any other value.
QString operatorText(WatchDataCondition::Comparison comparison)
{
    switch (comparison) {
    case WatchDataCondition::Comparison::Equal: return QStringLiteral("IS");
    case WatchDataCondition::Comparison::NotEqual: return QStringLiteral("IS NOT");
    case WatchDataCondition::Comparison::Less: return QStringLiteral("<");
    case WatchDataCondition::Comparison::LessOrEqual: return QStringLiteral("<=");
    case WatchDataCondition::Comparison::Greater: return QStringLiteral(">");
    case WatchDataCondition::Comparison::GreaterOrEqual: return QStringLiteral(">=");
    }
    Q_UNREACHABLE();
}

} // namespace

WatchDataCondition WatchDataCondition::where(Field field, Comparison comparison, const QVariant &value)
{
    return WatchDataCondition().andWhere(field, comparison, value);
}

WatchDataCondition WatchDataCondition::andWhere(Field field, Comparison comparison, const QVariant &value) const
{
    // The copy leaves this condition unchanged: b = a.andWhere(...) gives b two terms while a
    // keeps one.
    WatchDataCondition next = *this;
    next.m_terms.append({field, comparison, value});
    return next;
}

WatchDataCondition WatchDataCondition::notUploaded()
{
    // Compares with IS 0, so a row whose server_id is NULL does not match.
    return where(Field::ServerId, Comparison::Equal, 0);
}

QString WatchDataCondition::whereClause() const
{
    // An empty result leaves the caller's query without WHERE, so it matches every row.
    if (m_terms.isEmpty())
        return QString();
    QStringList terms;
    for (const Term &term : m_terms)
        terms.append(columnName(term.field) + QLatin1Char(' ') + operatorText(term.comparison) + QStringLiteral(" ?"));
    return QStringLiteral("WHERE ") + terms.join(QStringLiteral(" AND "));
}

QVariantList WatchDataCondition::boundValues() const
{
    QVariantList values;
    for (const Term &term : m_terms) {
        // An empty MAC binds NULL, which IS matches. Every other field binds as an integer, and a
        // non-numeric value becomes 0.
        if (term.field == Field::DeviceMac) {
            const QString mac = term.value.toString();
            values.append(mac.isEmpty() ? QVariant() : QVariant(mac));
        } else {
            values.append(term.value.toLongLong());
        }
    }
    return values;
}
