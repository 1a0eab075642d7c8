#include "app/batchrun.h"
#include "app/jobrunner.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QTextStream>

#if defined(__GLIBC__)
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
namespace {

// Inputs of this size or more make a job large enough for huge pages to pay for a second start
// of the program (about 6 ms).
const long long HugeJobBytes = 256LL << 20;

// The sizes of the files the arguments name, as words or after "=" (--point E=FILE), up to
// HugeJobBytes.
long long inputBytes(int argc, char* argv[])
{
    long long total = 0;
    for (int i = 1; i < argc && total < HugeJobBytes; ++i) {
        const char* word = argv[i];
        const char* equals = std::strchr(word, '=');
        struct stat info;
        for (const char* path : {word, equals != nullptr ? equals + 1 : nullptr}) {
            if (path != nullptr && ::stat(path, &info) == 0 && S_ISREG(info.st_mode)) {
                total += info.st_size;
                break;
            }
        }
    }
    return total;
}

// Where the system gives huge pages only to memory that asks for them, a large job spends a
// third of its time in the kernel faulting in and freeing the small pages of its maps. glibc asks
// for huge ones when its tunable says so, and reads its tunables only as a program starts: a
// large job starts the program once more with it. A tunable of the user's own is kept.
void restartWithHugePages(int argc, char* argv[])
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, "glibc.malloc.hugetlb") != nullptr)
        return;
    std::string mode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
    if (mode.find("[madvise]") == std::string::npos)
        return; // always: they are there already; never: none to have
    if (inputBytes(argc, argv) < HugeJobBytes)
        return;
    std::string value = tunables != nullptr && *tunables != '\0' ? tunables + std::string(":") : "";
    value += "glibc.malloc.hugetlb=1";
    if (::setenv("GLIBC_TUNABLES", value.c_str(), 1) == 0)
        ::execv("/proc/self/exe", argv);
    // Started as it is when that fails.
}

} // namespace
#endif

int main(int argc, char* argv[])
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    restartWithHugePages(argc, argv);
#endif
#if defined(__GLIBC__)
    // Memory freed by one band of a stack is taken again by the next, from the heap: mapping
    // fresh pages for each band and giving them back cost a fifth of a stack's time.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    // The bytes as given: file names that are not valid in the system's encoding would not
    // survive QCoreApplication::arguments().
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zela-batch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELV_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (JobRunner::wanted(arguments))
        return JobRunner::run(arguments, out, err);
    return BatchRun::run(app, arguments, out, err);
}
