#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// A condition on step records: terms joined by AND, each a field, a
// comparison and a value. The store turns it into a WHERE clause of fixed
// column names and placeholders; values are only ever bound, never written
// into the SQL. A condition without terms matches every row. Device MACs
// compare without regard to case; an empty MAC stands for "no MAC".
class WatchDataCondition
{
public:
    enum class Field { StartTime, EndTime, Steps, StepType, ServerId, DeviceMac };
    enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    static WatchDataCondition where(Field field, Comparison comparison, const QVariant &value);
    WatchDataCondition andWhere(Field field, Comparison comparison, const QVariant &value) const;

    // The rows the service host does not hold yet (server id 0): what the
    // upload of unsent records asks for.
    static WatchDataCondition notUploaded();

    // "WHERE ..." with one placeholder per term, or empty for every row.
    QString whereClause() const;
    // The values for the placeholders, in order, converted to the field's kind.
    QVariantList boundValues() const;

private:
    struct Term
    {
        Field field;
        Comparison comparison;
        QVariant value;
    };
    QList<Term> m_terms;
};
