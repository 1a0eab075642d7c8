#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FourPs;
class QCoreApplication;
class QTextStream;

// zela-batch: the analysis of the window, run from the command line. It builds the real
// analysis panel, drives its widgets as a user would (files chosen in the selectors, numbers
// typed into the fields, boxes clicked), runs the map and target calculations and writes the
// result map file with its two histogram files. Every number comes from the panel.
class BatchRun
{
public:
    enum Status {
        Success = 0,    // the map was computed and written
        Rejected = 1,   // the panel rejected a calculation, or the file could not be written
        UsageError = 2, // nothing was run, nothing was written
    };

    static constexpr int MaxRefs = 4;
    static constexpr int MaxPoints = 8;

    struct Ref
    {
        QString valence; // as typed into "Valence"
        QString file;
    };

    struct Point
    {
        QString energy; // as typed into "Energy"; empty: the map file's ENERGY header
        QString file;
    };

    struct Histogram
    {
        bool set = false; // false: the automatic range of the form
        QString from;
        QString to;
        QString bins;
    };

    struct Options
    {
        bool help = false;
        bool version = false;
        bool english = false;
        QString helpText;
        QList<Ref> refs;
        QString target;
        QList<Point> points;
        // 1 … 8; 0: the window's mark (point 3), which the non-equivalent method does not use
        // but its target calculation asks for.
        int vPoint = 0;
        QList<int> lcfPoints;
        QList<int> unused;
        QString edge; // empty: the edge found in the last reference
        QString preEnd;
        QString postStart;
        bool fourPoints = false;
        bool victoreen = false;
        bool refPost = false;
        bool targetPost = false;
        QList<int> record; // result indices, in increasing order
        Histogram histValence;
        Histogram histThickness;
        bool force = false;
        QString out;
    };

    // Reads the command line (args[0] is the program name). On a usage error returns false
    // with a one-line explanation in error. Checks only what needs no file.
    static bool parse(const QStringList& args, Options& options, QString& error);

    // Files: inputs exist and are files, RESULT is not a directory and its folder exists, and
    // without --force neither RESULT nor its histogram files exist.
    static bool checkFiles(const Options& options, QString& error);

    // The whole program: options, translation, the panel, the calculations, the files.
    // Results go to out, the panel's messages and all complaints to err.
    static int run(QCoreApplication& app, QTextStream& out, QTextStream& err);

    BatchRun(const Options& options, QTextStream& out, QTextStream& err);

    // Drives panel to the options' inputs, calculates and writes. Returns a Status.
    int drive(FourPs& panel);

private:
    bool setUpInputs(FourPs& panel);
    bool calculate(FourPs& panel);
    bool writeResult(FourPs& panel);
    QStringList newMessages(const FourPs& panel);
    void report(const QStringList& lines);
    void usage(const QString& text);

    const Options& options;
    QTextStream& out;
    QTextStream& err;
    int seenMessages = 0;
    QStringList mapMessages; // the lines of the last map calculation
    int status = Success;
};
