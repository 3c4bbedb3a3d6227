#pragma once

#include <QSet>
#include <QString>

// The bands being let go: an unbind awaits its answer, or its result is not
// known. No claim on the link is served for them. The unbind marks and
// unmarks a band here; the link's claims read it. MACs compare without case.
class BandsLetGo
{
public:
    void add(const QString &mac);
    void remove(const QString &mac);
    bool contains(const QString &mac) const;
    // The user's session ended: the bands were that user's.
    void clear() { m_macs.clear(); }

private:
    QSet<QString> m_macs; // upper-case
};
