#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QIODevice;

// Text files that belong together (a result map and its histograms), written so that nobody
// finds them half made or mixed with the files of another run.
//
// Each file is written to a temporary file in the folder it goes to. Only when all of them are
// complete are they put in place, one rename each, while a lock file beside the first file is
// held (QLockFile "<first>.lock", removed again when the files are in place), so that two runs
// on the same files put theirs in one after the other. The renames never replace a file: without
// Replace a file that exists (or appears while the files are written) fails the set; with
// Replace the old files are first renamed aside and removed only when the new ones are in
// place. On any failure the temporary files are removed and the old files are back.
class OutputFiles
{
    Q_DECLARE_TR_FUNCTIONS(OutputFiles)

public:
    // Writes a file's contents to the device; a failed write shows in the device's error.
    using Writer = std::function<void(QIODevice&)>;
    // Makes a whole file at the path given (an empty file there, to be overwritten), for the
    // writers of libraries that open files by name. False, with the reason in error, when it
    // can't.
    using Maker = std::function<bool(const QString& path, QString& error)>;
    enum Mode {
        CreateNew, // every file must be new
        Replace,   // existing files are replaced
    };
    // Whether a maker may run while other files of the set are written on other threads.
    enum Making {
        Alone,     // on the calling thread while no other file is made (one that forks)
        Alongside, // on any thread, beside the others
    };

    // How long a set waits for another run to put its files in place.
    static constexpr int LockWaitMs = 60000;

    // Why path can't be an output, or empty: it exists and is not a regular file (a folder, a
    // device, a pipe such as /dev/stdout). A symbolic link counts as the file it leads to.
    static QString problem(const QString& path);

    // Adds the text file path, whose contents write() gives.
    void add(const QString& path, Writer write);
    // Adds the file path that make() writes, such as an image.
    void addMade(const QString& path, Maker make, Making making = Alone);
    // The paths added, in order.
    QStringList paths() const;
    // Writes the files and puts them in place. False, with the reasons in messages, when
    // nothing was written. The text files and the makers Alongside are written on up to
    // threads threads at once (0: one per core).
    bool save(Mode mode, QStringList& messages, int threads = 1) const;

private:
    struct File
    {
        QString path;
        Writer write; // or
        Maker make;
        Making making = Alone;
    };
    std::vector<File> files;
};
