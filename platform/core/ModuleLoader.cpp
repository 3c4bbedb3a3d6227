/*
 * Tries each path once, keeping the first exported function found and joining every failure's
 * message into the problem text; later calls return the remembered result, so a failed module is
 * never retried.
 */
#include "platform/core/ModuleLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <cstdio>

ModuleLoader::ModuleLoader(QStringList paths, const char *function)
    : m_paths(std::move(paths))
    , m_function(function)
{
}

QStringList ModuleLoader::pathsFor(const QString &built)
{
    return {QCoreApplication::applicationDirPath() + QLatin1Char('/') + QFileInfo(built).fileName(), built};
}

QFunctionPointer ModuleLoader::resolveOrTell(const char *without)
{
    if (resolve())
        return m_resolved;
    // m_told keeps the message to one line however often callers ask.
    if (!m_told)
        std::fprintf(stderr, "pacelet: %s, its module cannot be loaded: %s\n", without, qPrintable(m_problem));
    m_told = true;
    return nullptr;
}

QFunctionPointer ModuleLoader::resolve()
{
    if (m_tried)
        return m_resolved;
    m_tried = true;
    QStringList reasons;
    for (const QString &path : m_paths) {
        QLibrary library(path);
        // A library that loads but lacks the function counts as a failure, and its error joins the
        // reasons.
        m_resolved = library.load() ? library.resolve(m_function) : nullptr;
        if (m_resolved)
            return m_resolved;
        reasons << library.errorString();
    }
    m_problem = reasons.join(QStringLiteral("; "));
    return nullptr;
}
