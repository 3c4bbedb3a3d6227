#pragma once

#include <QString>

// The app's iPhone-style home folder: Documents/, Library/ and tmp/ under one
// root. The root is the folder named by PACELET_HOME, else the user's data
// folder for the app. Tests point it at a fresh temporary folder.
class Sandbox
{
public:
    static QString home();
    static QString documents();
    static QString library();
    static QString tmp();

    // Makes `root` the home folder (and creates its subfolders). An empty
    // root goes back to the environment's choice.
    static void setHome(const QString &root);

    // Why the home folder cannot keep the app's data (its folders cannot be
    // made or a file cannot be written in them); empty when it can.
    static QString writeProblem();

private:
    static QString subfolder(const char *name);
};
