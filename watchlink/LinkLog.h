#pragma once

#include <QString>
#include <QStringList>

// The watch link's lines in the user log: each begins with a blank and ends
// with a blank and a line feed.
namespace LinkLog {

void write(const QString &text);
// A line of the user session `session`: dropped once that session ended.
void write(const QString &text, quint64 session);
// For the line a sync writes per record: held in memory and written out at
// the end of the sync, with the next ordinary line, or at quit.
void record(const QString &text);
// Several such lines of one moment, held at once in their order.
void record(const QStringList &texts);
void flush();

} // namespace LinkLog
