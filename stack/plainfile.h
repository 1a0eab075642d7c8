#pragma once

#include <QString>

// Inputs are read from plain files only: a read of a pipe, a device or a file of the kernel's
// own (under /proc and /sys, such as /proc/kmsg) may wait for ever.
class PlainFile
{
public:
    // Whether path (a link followed) is a regular file of an ordinary file system.
    static bool is(const QString& path);
    // Whether path is there and is no plain file.
    static bool isOther(const QString& path);
};
