#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

// A manifest of zela-batch jobs (--jobs FILE.tsv): one job per line, an output prefix, a tab,
// then either a session file (a first word ending in .zela) or zela-batch's options as on the
// command line. Lines that are blank or begin with # are no jobs. Words are split at blanks;
// single quotes keep everything, double quotes keep blanks and take \" and \\, a backslash
// outside quotes keeps the next character. File names stay bytes, as on the command line.
class JobManifest
{
public:
    struct Job
    {
        int line = 0;        // in the file, from 1
        QByteArray prefix;   // PREFIX.dat, PREFIX.log.json
        QByteArrayList args; // the options of the line, or --session FILE
        bool session = false;
    };

    // False with error ("FILE:LINE: what") for a file that cannot be read or a line that is
    // no job.
    bool read(const QString& path, QString& error);
    // The words of text; false with error for an open quote.
    static bool split(const QByteArray& text, QByteArrayList& words, QString& error);

    QList<Job> jobs;
};
