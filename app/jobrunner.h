#pragma once

#include "app/jobmanifest.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QTextStream;
struct rusage;

// zela-batch --jobs MANIFEST.tsv: runs the manifest's jobs, each as a zela-batch process of its
// own (so that one job's crash or memory does not touch the others), N at a time. A job whose
// log says it succeeded with the same key (the program, the options, the contents of the
// inputs) and whose outputs are all there is skipped. Each job run writes PREFIX.log.json.
class JobRunner
{
public:
    // The command line asks for a manifest.
    static bool wanted(const QByteArrayList& args);
    // The whole program for --jobs: 0 every job done or skipped, 1 a job failed (with --task,
    // that job's exit status), 2 usage error.
    static int run(const QByteArrayList& args, QTextStream& out, QTextStream& err);

    // The SHA-256 of a file's contents, in hex; empty when it cannot be read.
    static QByteArray fileHash(const QString& path);
    // PREFIX.log.json
    static QString logPath(const QByteArray& prefix);

private:
    struct Settings
    {
        QString manifest;
        int task = 0; // 0: every job
        int parallel = 1;
        int threads = -1; // -1: the cores shared among the parallel jobs
        bool redo = false;
        QByteArrayList language; // -e or -j, passed on
    };

    // One job on its way: what it is, what it reads and writes, and its process.
    struct Run
    {
        JobManifest::Job job;
        int task = 0;
        QByteArrayList args; // of the zela-batch run, program first
        QStringList inputs;
        QStringList outputs;
        QJsonObject inputHashes; // path: hash
        QByteArray key;
        QString parseError;
        qint64 pid = -1;
        qint64 startedMs = 0;
        QString stdoutFile;
        QString stderrFile;
    };

    static bool parse(const QByteArrayList& args, Settings& s, QString& error);
    // The job's command line, files and key; the hashes of inputs unchanged since the last log
    // are taken from it.
    static Run prepare(const JobManifest::Job& job, int task, const Settings& s,
                       const QString& program);
    // Whether the job's last log shows it done with the same key and its outputs in place.
    static bool done(const Run& run);
    static bool start(Run& run, bool force, QString& error);
    // Writes the log of a finished run; returns the line that says how it went.
    static QString finish(Run& run, int waitStatus, const rusage& usage, QTextStream& out,
                          QTextStream& err, int& exitStatus);
};
