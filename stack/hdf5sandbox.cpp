/*
 * Runs the HDF5 reading in a forked child, so that a crash or hang stays there and comes back as
 * an error message. Requests and answers go over a socket, each as a length and a QDataStream
 * message, while samples pass through slots of memory shared by both processes. serve is the
 * child's loop; the Hdf5Sandbox methods are the parent's side and must keep to serve's order of
 * fields. open starts the child and so comes first. readRows may leave one request under way,
 * whose answer settleAhead collects before anything else is asked.
 */
#include "stack/hdf5sandbox.h"

#include "stack/hdf5sandboxframes.h"
#include "stack/imagestack.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZELV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELV_ADDRESS_SANITIZER 1
#endif
#endif

namespace {
enum class Request : qint32 { Open, Frames, Energies, Exposures, Read };

// Room for the largest frame the child hands back: a map's pixels of the widest sample.
// Reserved, not taken: pages are only backed as frames fill them.
const size_t SlotBytes = size_t(ImageStack::MaxPixels) * 8;
// The longest answer: energies of a stack of a million frames and more.
const quint32 MaxMessage = quint32(1) << 28;
// Memory the child may take beyond what it shares with this process when it starts: the
// chunk cache of a large compressed dataset and the library's own.
const rlim_t ChildMemory = rlim_t(4) << 30;

qint64 nowMs()
{
    timespec t{};
    // A monotonic clock, so setting the system time neither shortens nor stretches a deadline.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // send may take only part of the data, so the loop goes on from there. MSG_NOSIGNAL turns
        // writing to a channel whose other end is gone into an error instead of a SIGPIPE, which
        // by default would end the process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool sendMessage(int fd, const QByteArray& message)
{
    const quint32 size = quint32(message.size());
    return sendAll(fd, reinterpret_cast<const char*>(&size), sizeof size) &&
           sendAll(fd, message.constData(), size_t(message.size()));
}

// Closed also stands for a socket error and for a length above MaxMessage.
enum class Received { Whole, Closed, Late };

// size bytes into data, waiting until deadline (monotonic milliseconds; negative: for ever).
Received receiveAll(int fd, char* data, size_t size, qint64 deadline)
{
    while (size > 0) {
        if (deadline >= 0) {
            // Taken anew on each turn, so the deadline covers the whole of size: an answer
            // arriving in small pieces, or signals in between, don't extend it.
            const qint64 left = deadline - nowMs();
            if (left <= 0)
                return Received::Late;
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, int(left));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                return Received::Late;
            if (ready < 0)
                return Received::Closed;
        }
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Received::Closed;
        data += n;
        size -= size_t(n);
    }
    return Received::Whole;
}

Received receiveMessage(int fd, QByteArray& message, qint64 deadline)
{
    quint32 size = 0;
    const Received r = receiveAll(fd, reinterpret_cast<char*>(&size), sizeof size, deadline);
    if (r != Received::Whole)
        return r;
    // Compared before the resize, so a garbled length can't ask for up to 4 GiB; the limit is
    // 268,435,456 bytes, enough for some 33 million doubles.
    if (size > MaxMessage)
        return Received::Closed;
    message.resize(qsizetype(size));
    return receiveAll(fd, message.data(), size, deadline);
}

// The child's end of its channel, once every other descriptor is closed.
const int Channel = 3;

// Closes every descriptor but the standard ones and fd, which becomes Channel: a child that
// held the channels of others (those of other readers, forked before) would keep them open
// after their parent end is closed, and they would never see it close.
void keepOnly(int fd)
{
    if (fd != Channel) {
        ::dup2(fd, Channel);
        ::close(fd);
    }
    if (::close_range(Channel + 1, ~0U, 0) == 0)
        return;
    const long top = sysconf(_SC_OPEN_MAX);
    for (long d = Channel + 1; d < top && d < (1 << 20); ++d)
        ::close(int(d));
}

// A damaged file must not take all the machine's memory through the child. Not under
// AddressSanitizer, which reserves far more address space than it uses.
void limitMemory()
{
#if !defined(ZELV_ADDRESS_SANITIZER)
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    if (pages > 0) {
        // The first field of statm is the whole address space in pages, the shared slots included.
        // With 500,000 pages of 4096 bytes, now is 2,048,000,000, and adding ChildMemory gives a
        // limit of 6,342,967,296 bytes. If the file can't be read, pages stays 0 and no limit is
        // set.
        const rlim_t now = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
        const rlimit limit{now + ChildMemory, now + ChildMemory};
        setrlimit(RLIMIT_AS, &limit);
    }
#endif
}

// The child: answers requests until this process closes its end, then leaves without
// running anything of the parent's (no atexit handlers, no destructors).
[[noreturn]] void serve(int fd, unsigned char* shared, int room)
{
    Hdf5StackFile file;
    std::vector<std::unique_ptr<Hdf5Frames>> frames;
    for (;;) {
        // The child leaves when this process's end closes (as it does when this process ends,
        // however); one stuck in the library ends by the alarm, should nobody be left to kill it.
        alarm(0);
        QByteArray request;
        if (receiveMessage(fd, request, -1) != Received::Whole)
            _exit(0);
        // Three times as long as the parent waits, so a living parent gives up first and kills the
        // child itself.
        alarm(unsigned(Hdf5Sandbox::AnswerSeconds) * 3);
        QDataStream in(request);
        qint32 op = -1;
        in >> op;
        QByteArray answer;
        QDataStream out(&answer, QIODevice::WriteOnly);
        QString error;
        switch (Request(op)) {
        case Request::Open: {
            QString path;
            Hdf5StackFile::Paths given;
            in >> path >> given.stack >> given.energy >> given.flat >> given.dark;
            const bool ok = file.open(path, given, error);
            const Hdf5StackFile::Paths& p = file.paths();
            out << ok << error << qint32(file.layout()) << p.stack << p.energy << p.flat << p.dark;
            break;
        }
        case Request::Frames: {
            QString dataset;
            qint32 role = 0;
            in >> dataset >> role;
            std::unique_ptr<Hdf5Frames> f = file.frames(dataset, Hdf5Frames::Role(role), error);
            out << bool(f) << error;
            if (f) {
                // The id is the place the new entry is about to take in frames. Entries are only
                // ever added, so an id stays good for the child's life; the first dataset gets 0.
                out << qint32(frames.size()) << qint32(f->sampleKind(0)) << qint32(f->count())
                    << qint32(f->width()) << qint32(f->height());
                frames.push_back(std::move(f));
            }
            break;
        }
        case Request::Energies: {
            qint64 count = 0;
            in >> count;
            QList<double> energies;
            const bool ok = file.readEnergies(energies, count, error);
            out << ok << error << energies;
            break;
        }
        case Request::Exposures: {
            QString dataset;
            in >> dataset;
            out << file.holdsExposures(dataset);
            break;
        }
        case Request::Read: {
            qint32 id = -1;
            qint32 k = -1;
            qint32 top = -1;
            qint32 rows = -1;
            qint32 slot = -1;
            in >> id >> k >> top >> rows >> slot;
            // readRowsRaw checks no range, and a wrong slot would put samples outside the shared
            // memory, so the numbers are checked first. A request refused here gets false with an
            // empty message.
            const bool known = id >= 0 && size_t(id) < frames.size() && k >= 0 &&
                               k < frames[size_t(id)]->count() && top >= 0 && rows > 0 &&
                               top + rows <= frames[size_t(id)]->height() && slot >= 0 &&
                               slot < room;
            // The samples are in the slot before the answer is sent; the answer carries only
            // success and message, and tells the parent that the slot may be read.
            out << (known && frames[size_t(id)]->readRowsRaw(
                                 k, top, rows, shared + size_t(slot) * SlotBytes, error))
                << error;
            break;
        }
        default:
            _exit(1);
        }
        if (!sendMessage(fd, answer))
            _exit(0);
    }
}
} // namespace

Hdf5Sandbox::Hdf5Sandbox() = default;

Hdf5Sandbox::~Hdf5Sandbox()
{
    stop();
    if (shared != nullptr)
        munmap(shared, SlotBytes * Slots);
}

bool Hdf5Sandbox::start(QString& error)
{
    const auto refuse = [&] {
        error = lost(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    // Mapped before the fork, since an anonymous shared mapping reaches the child only by
    // inheritance. It outlives the child and serves the next one.
    if (shared == nullptr) {
        void* room = mmap(nullptr, SlotBytes * Slots, PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (room == MAP_FAILED)
            return refuse();
        shared = room;
    }
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return refuse();
    const pid_t pid = fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return refuse();
    }
    if (pid == 0) {
        keepOnly(ends[1]);
        // A crash is the child's own: no handler of this process's runs in it, no core is left.
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM})
            std::signal(sig, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        limitMemory();
        // serve never returns, so the child never runs on into the caller's code.
        serve(Channel, static_cast<unsigned char*>(shared), Slots);
    }
    ::close(ends[1]);
    child = pid;
    channel = ends[0];
    return true;
}

void Hdf5Sandbox::stop()
{
    // Closing comes first, as it is what ends the child's wait in receiveMessage. The child then
    // has 100 × 10 ms, about a second, before it is killed.
    if (channel >= 0)
        ::close(channel);
    channel = -1;
    if (child <= 0)
        return;
    // The child leaves when its end closes; one that does not is stopped.
    for (int i = 0; i < 100; ++i) {
        // Nonzero is the child's pid, now reaped, or -1 when there is none to wait for; both end
        // the waiting.
        if (waitpid(child, nullptr, WNOHANG) != 0) {
            child = -1;
            return;
        }
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    child = -1;
}

QString Hdf5Sandbox::lost(const QString& why) const
{
    return QCoreApplication::translate("Hdf5Sandbox", "%1: the HDF5 library could not read it (%2).").arg(fileName, why);
}

bool Hdf5Sandbox::send(const QByteArray& request, QString& error)
{
    if (!failure.isEmpty()) {
        error = failure;
        return false;
    }
    return (channel >= 0 && sendMessage(channel, request)) || lose(int(Received::Closed), error);
}

bool Hdf5Sandbox::receive(QByteArray& answer, QString& error)
{
    if (!failure.isEmpty()) {
        error = failure;
        return false;
    }
    const Received r = receiveMessage(channel, answer, nowMs() + qint64(AnswerSeconds) * 1000);
    return r == Received::Whole || lose(int(r), error);
}

bool Hdf5Sandbox::ask(const QByteArray& request, QByteArray& answer, QString& error)
{
    QString ignored;
    // Answers carry no id and come in the order of the requests, so one still owed to askAhead
    // must be taken first or it would pass for this one's.
    return settleAhead(ignored) && send(request, error) && receive(answer, error);
}

// The child is gone or stuck: says how, and every later request fails with it.
bool Hdf5Sandbox::lose(int received, QString& error)
{
    const Received r = Received(received);
    QString why;
    if (r == Received::Late) {
        // Killed first, as the waitpid below would otherwise wait for a child that is stuck.
        kill(child, SIGKILL);
        why = QCoreApplication::translate("Hdf5Sandbox", "no answer within %1 s")
                  .arg(AnswerSeconds);
    }
    int status = 0;
    // After a timeout the status would only show the SIGKILL just sent, so the text about the
    // missing answer is kept.
    if (child > 0 && waitpid(child, &status, 0) == child && r != Received::Late) {
        if (WIFSIGNALED(status))
            why = QCoreApplication::translate("Hdf5Sandbox", "it stopped on signal %1, %2")
                      .arg(WTERMSIG(status))
                      .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
        else if (WIFEXITED(status))
            why = QCoreApplication::translate("Hdf5Sandbox", "it ended with status %1")
                      .arg(WEXITSTATUS(status));
    }
    if (why.isEmpty())
        why = QCoreApplication::translate("Hdf5Sandbox", "it gave no answer");
    child = -1;
    stop();
    ahead = -1;
    failure = lost(why);
    error = failure;
    return false;
}

bool Hdf5Sandbox::open(const QString& path, const Hdf5StackFile::Paths& given, QString& error)
{
    stop();
    // A new child answers for the new file, so the failure of an earlier one no longer blocks send
    // and receive.
    failure.clear();
    fileName = QFileInfo(path).fileName();
    if (!start(error))
        return false;
    QByteArray request;
    QDataStream(&request, QIODevice::WriteOnly)
        << qint32(Request::Open) << path << given.stack << given.energy << given.flat
        << given.dark;
    QByteArray answer;
    if (!ask(request, answer, error))
        return false;
    QDataStream in(answer);
    bool ok = false;
    qint32 layout = 0;
    in >> ok >> error >> layout >> where.stack >> where.energy >> where.flat >> where.dark;
    found = Hdf5StackFile::Layout(layout);
    return ok;
}

std::unique_ptr<FrameSource> Hdf5Sandbox::frames(const QString& dataset, Hdf5Frames::Role role,
                                                 QString& error)
{
    QByteArray request;
    QDataStream(&request, QIODevice::WriteOnly) << qint32(Request::Frames) << dataset
                                                << qint32(role);
    QByteArray answer;
    if (!ask(request, answer, error))
        return nullptr;
    QDataStream in(answer);
    bool ok = false;
    in >> ok >> error;
    if (!ok)
        return nullptr;
    qint32 id = 0, sample = 0, n = 0, w = 0, h = 0;
    in >> id >> sample >> n >> w >> h;
    return std::make_unique<Hdf5SandboxFrames>(*this, id, FrameSource::Sample(sample), n, w, h);
}

bool Hdf5Sandbox::readEnergies(QList<double>& energies, qsizetype frames, QString& error)
{
    QByteArray request;
    QDataStream(&request, QIODevice::WriteOnly) << qint32(Request::Energies) << qint64(frames);
    QByteArray answer;
    if (!ask(request, answer, error))
        return false;
    QDataStream in(answer);
    bool ok = false;
    QList<double> e;
    in >> ok >> error >> e;
    if (ok)
        energies = e;
    return ok;
}

bool Hdf5Sandbox::holdsExposures(const QString& dataset)
{
    QByteArray request;
    QDataStream(&request, QIODevice::WriteOnly) << qint32(Request::Exposures) << dataset;
    QByteArray answer;
    QString error;
    // A lost child counts as no; failure keeps the reason for the next request.
    if (!ask(request, answer, error))
        return false;
    bool exposures = false;
    QDataStream(answer) >> exposures;
    return exposures;
}

unsigned char* Hdf5Sandbox::slotData(int slot) const
{
    return static_cast<unsigned char*>(shared) + size_t(slot) * SlotBytes;
}

QByteArray Hdf5Sandbox::readRequest(const Slot& what, int slot)
{
    QByteArray request;
    QDataStream(&request, QIODevice::WriteOnly)
        << qint32(Request::Read) << qint32(what.id) << qint32(what.k) << qint32(what.top)
        << qint32(what.rows) << qint32(slot);
    return request;
}

void Hdf5Sandbox::askAhead(const Slot& what, int slot)
{
    // Emptied first, because the child is about to overwrite the slot. It is then marked as
    // holding what before the samples are there, so held can be relied on only after settleAhead.
    // A failed send is not reported here: failure is set, and the next send or receive returns it.
    held[slot] = {};
    QString error;
    if (send(readRequest(what, slot), error)) {
        ahead = slot;
        held[slot] = what;
    }
}

bool Hdf5Sandbox::settleAhead(QString& error)
{
    if (ahead < 0)
        return true;
    const int slot = ahead;
    ahead = -1;
    QByteArray answer;
    if (!receive(answer, error))
        return false;
    bool ok = false;
    QDataStream(answer) >> ok;
    if (!ok)
        held[slot] = {}; // asked again when wanted, to say why
    return true;
}

// Returns the samples in shared memory, from a slot that already holds them or after asking the
// child. The pointer is good only until the next call, which may have the slot overwritten.
const void* Hdf5Sandbox::readRows(int id, int k, int top, int rows, int count, QString& error)
{
    if (!settleAhead(error))
        return nullptr;
    const Slot wanted{id, k, top, rows};
    // True when the same rows of the frame just before were asked for last: rows 0 … 15 of frame
    // 4, then of frame 5. Only such a run sets off reading ahead.
    const bool inOrder = last == Slot{id, k - 1, top, rows};
    last = wanted;
    int slot = -1;
    for (int s = 0; s < Slots; ++s) {
        if (held[s] == wanted)
            slot = s;
    }
    if (slot < 0) {
        slot = 0;
        // Stays empty if the read fails, so half-written samples are never taken for a result.
        held[slot] = {};
        QByteArray answer;
        if (!send(readRequest(wanted, slot), error) || !receive(answer, error))
            return nullptr;
        bool ok = false;
        QDataStream(answer) >> ok >> error;
        if (!ok)
            return nullptr;
        held[slot] = wanted;
    }
    // The next frame goes to the slot after this one, so the child fills it while the caller uses
    // the returned one. With two slots, frame 5 in slot 0 sets off frame 6 in slot 1; the next
    // call finds it there and sends frame 7 to slot 0.
    if (inOrder && k + 1 < count)
        askAhead({id, k + 1, top, rows}, (slot + 1) % Slots);
    return slotData(slot);
}
