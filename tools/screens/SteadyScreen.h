#pragma once

class QWidget;

// What a screen shows that would differ between two renders of the same
// build, made the same before its picture is taken: pictures still on their
// way from the host are waited for, and Home rows that pick a background at
// random get one fixed by their place on the screen.
class SteadyScreen
{
public:
    static void settle(QWidget *root);
};
