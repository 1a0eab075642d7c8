#pragma once

#include "stack/framesource.h"
#include "stack/hdf5stackfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

#include <memory>

// An HDF5 stack file read in a child process. The HDF5 library crashes or loops for ever on
// some damaged files, and no check before a call can tell; in a child such a file costs the
// child, and the program says that the library could not read it. The child finds the layout,
// reads the energies and hands each frame back, as the file's samples, through memory shared
// with this process; the frames are converted here as those of any other source.
class Hdf5Sandbox
{
public:
    // How long the child may take for one answer before it is taken for lost.
    static constexpr int AnswerSeconds = 10;

    Hdf5Sandbox();
    ~Hdf5Sandbox();
    Hdf5Sandbox(const Hdf5Sandbox&) = delete;
    Hdf5Sandbox& operator=(const Hdf5Sandbox&) = delete;

    // As Hdf5StackFile::open, in a new child.
    bool open(const QString& path, const Hdf5StackFile::Paths& given, QString& error);
    Hdf5StackFile::Layout layout() const { return found; }
    const Hdf5StackFile::Paths& paths() const { return where; }
    // The frames of a dataset, read through the child. They live no longer than this object.
    std::unique_ptr<FrameSource> frames(const QString& dataset, Hdf5Frames::Role role,
                                        QString& error);
    bool readEnergies(QList<double>& energies, qsizetype frames, QString& error);
    // As Hdf5StackFile::holdsExposures; false also when the child is lost.
    bool holdsExposures(const QString& dataset);

    // Rows top … top + rows − 1 of frame k of the count frames the child holds as id: the
    // file's samples in the shared memory, valid until the next request. Null, with a
    // message, when they can't be read. Frames read in order (the same rows of each) are read
    // one ahead: the child reads the next while this process converts the last.
    const void* readRows(int id, int k, int top, int rows, int count, QString& error);

private:
    // Room in the shared memory for this many frames at once.
    static constexpr int Slots = 2;
    // What a slot holds: rows of a frame of a dataset.
    struct Slot
    {
        int id = -1;
        int k = -1;
        int top = 0;
        int rows = 0;
        bool operator==(const Slot& o) const
        {
            return id == o.id && k == o.k && top == o.top && rows == o.rows;
        }
    };

    bool start(QString& error);
    bool send(const QByteArray& request, QString& error);
    bool receive(QByteArray& answer, QString& error);
    bool ask(const QByteArray& request, QByteArray& answer, QString& error);
    bool lose(int received, QString& error);
    static QByteArray readRequest(const Slot& what, int slot);
    void askAhead(const Slot& what, int slot);
    // The answer to a frame asked for ahead, if one is awaited: true when it came.
    bool settleAhead(QString& error);
    unsigned char* slotData(int slot) const;
    void stop();
    QString lost(const QString& why) const;

    pid_t child = -1;
    int channel = -1;
    void* shared = nullptr;
    QString fileName; // as shown in messages
    QString failure;  // once the child is lost, every later request says why
    Slot held[Slots];
    int ahead = -1; // the slot of a frame asked for ahead, its answer not yet read
    Slot last;      // the frame asked for last
    Hdf5StackFile::Layout found = Hdf5StackFile::Layout::Paths;
    Hdf5StackFile::Paths where;
};
