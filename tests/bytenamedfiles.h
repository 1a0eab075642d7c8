#pragma once

// Removes, when it goes, every file of a folder by the bytes of its name. QTemporaryDir
// cannot remove a name that is not valid in the system's encoding and leaves its folder
// behind; declared after the QTemporaryDir, this goes first.

#include <QFile>
#include <QString>

#include <dirent.h>
#include <unistd.h>

#include <string>

class ByteNamedFiles
{
public:
    explicit ByteNamedFiles(const QString& folder)
        : path(QFile::encodeName(folder).toStdString())
    {
    }
    ~ByteNamedFiles()
    {
        DIR* d = opendir(path.c_str());
        if (d == nullptr)
            return;
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                unlink((path + '/' + name).c_str());
        }
        closedir(d);
    }
    ByteNamedFiles(const ByteNamedFiles&) = delete;
    ByteNamedFiles& operator=(const ByteNamedFiles&) = delete;

private:
    std::string path;
};
