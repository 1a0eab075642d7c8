// libFuzzer target: takeItem, walked over a whole line as its callers walk it.
#include "data/takeitem.h"
#include "fuzz/fuzzinput.h"

namespace {

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// Index of the first character that is not white space; the size for a blank line.
qsizetype firstNonSpace(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && isSpace(s.at(i)))
        ++i;
    return i;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString rest = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString item = QStringLiteral("stale");
    while (true) {
        const QString next = takeItem(rest, item);
        // The item and the rest come out of the line; a blank line has no item.
        if (!rest.contains(item) || !rest.endsWith(next))
            fuzzinput::fail("takeItem: item or rest not from the line", rest);
        const qsizetype start = firstNonSpace(rest);
        if (start == rest.size() && !item.isEmpty())
            fuzzinput::fail("takeItem: an item from a blank line", rest);
        // An unquoted item stops at white space.
        if (start < rest.size() && rest.at(start) != u'"') {
            for (QChar c : item) {
                if (isSpace(c))
                    fuzzinput::fail("takeItem: white space in an unquoted item", rest);
            }
        }
        if (next.isEmpty())
            break;
        // Every call takes something off, so a caller's loop ends.
        if (next.size() >= rest.size())
            fuzzinput::fail("takeItem: nothing taken", rest);
        rest = next;
    }
    return 0;
}
