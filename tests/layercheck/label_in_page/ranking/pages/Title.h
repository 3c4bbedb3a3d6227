/*
 * Declares Title, a QLabel subclass that adds nothing of its own.
 */
#pragma once

#include <QLabel>

class Title : public QLabel
{
};
