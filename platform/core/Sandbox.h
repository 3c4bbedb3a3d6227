#pragma once

#include <QFileDevice>
#include <QString>

// The app's iPhone-style home folder: Documents/, Library/ and tmp/ under one
// root. The root is the folder named by PACELET_HOME, else the user's data
// folder for the app. Tests point it at a fresh temporary folder. Like a
// phone's sandbox it is the user's alone: every folder in it is owner-only
// (0700) and every file the app writes there too (0600), whatever the
// process's umask. Writers open their files through openPrivateFile.
class Sandbox
{
public:
    static constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    static constexpr QFileDevice::Permissions kOwnerOnlyFolder =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

    static QString home();
    static QString documents();
    static QString library();
    static QString tmp();

    // Makes `root` the home folder (and creates its subfolders). An empty
    // root goes back to the environment's choice.
    static void setHome(const QString &root);

    // Why the home folder cannot keep the app's data (its folders cannot be
    // made or a file cannot be written in them); empty when it can. Makes
    // the home folder and its subfolders owner-only, also where an older
    // start left them open to others.
    static QString writeProblem();

    // Makes `path` and the folders missing above it, each owner-only; false
    // when it cannot be made.
    static bool makePrivateFolder(const QString &path);
    // Opens `file` (a QFile or a QSaveFile) with `mode`, owner-only: a file
    // it makes is never open to others, and one an older start left open is
    // narrowed. False when it cannot be opened or narrowed.
    static bool openPrivateFile(QFileDevice &file, QIODevice::OpenMode mode = QIODevice::WriteOnly);
    // Narrows what a library made with the umask's modes: `path` itself, and
    // when it is a folder everything under it. A symbolic link is never
    // followed: false for `path` being one, and one inside is left alone.
    // False when one could not be narrowed.
    static bool makePrivate(const QString &path);

private:
    static QString subfolder(const char *name);
};
