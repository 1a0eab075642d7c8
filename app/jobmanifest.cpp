/*
 * Turns a text file into a list of jobs, one per line: an output prefix, a tab, then the job's
 * arguments quoted much as in a shell. Reading stops at the first line that does not fit, with its
 * number in the error. Each accepted line is checked against the jobs before it, so no two share a
 * prefix. Words and prefixes stay raw bytes and are decoded only for comparing paths and for
 * messages.
 */
#include "app/jobmanifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Compares absolute, cleaned paths, so "out/a" and "./out/b/../a" count as the same. This works on
// the names alone; nothing has to exist yet.
bool samePrefix(const QByteArray& a, const QByteArray& b)
{
    auto path = [](const QByteArray& p) {
        return QDir::cleanPath(QFileInfo(QFile::decodeName(p)).absoluteFilePath());
    };
    return path(a) == path(b);
}

} // namespace

bool JobManifest::split(const QByteArray& text, QByteArrayList& words, QString& error)
{
    words.clear();
    QByteArray word;
    // Kept apart from the word's text so that '' still yields an empty argument.
    bool inWord = false;
    char quote = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                word += c;
        } else if (quote == '"') {
            // Within double quotes a backslash escapes only a quote or another backslash; before
            // anything else it stays: "a\b" keeps all three characters.
            if (c == '"')
                quote = 0;
            else if (c == '\\' && i + 1 < text.size() &&
                     (text.at(i + 1) == '"' || text.at(i + 1) == '\\'))
                word += text.at(++i);
            else
                word += c;
        } else if (c == ' ' || c == '\t') {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            // An opening quote does not end the word: a'b c'd gives the one word "ab cd".
            inWord = true;
            if (c == '\'' || c == '"')
                quote = c;
            else if (c == '\\' && i + 1 < text.size())
                word += text.at(++i);
            else
                word += c;
        }
    }
    if (quote != 0) {
        error = QStringLiteral("a quote (%1) is not closed").arg(QLatin1Char(quote));
        return false;
    }
    // The last word has no blank after it to end it.
    if (inWord)
        words.append(word);
    return true;
}

// On failure, jobs still holds the lines accepted before the bad one, so the result must be
// checked before using them.
bool JobManifest::read(const QString& path, QString& error)
{
    jobs.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    int number = 0;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        // Skipped lines count too, so the number matches what an editor shows.
        ++number;
        // A carriage return left here would become part of the last word, as split() parts words
        // only at blanks and tabs.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        auto refuse = [&](const QString& why) {
            error = QStringLiteral("%1:%2: %3").arg(path).arg(number).arg(why);
            return false;
        };
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        // Only the first tab divides prefix from arguments; later ones merely separate words.
        const int tab = line.indexOf('\t');
        if (tab < 0)
            return refuse(QStringLiteral("no tab after the output prefix"));
        Job job;
        job.line = number;
        job.prefix = line.left(tab).trimmed();
        if (job.prefix.isEmpty())
            return refuse(QStringLiteral("no output prefix before the tab"));
        QString splitError;
        if (!split(line.mid(tab + 1), job.args, splitError))
            return refuse(splitError);
        if (job.args.isEmpty())
            return refuse(QStringLiteral("neither options nor a session file"));
        for (const QByteArray& word : std::as_const(job.args)) {
            // Tested after splitting, so a quoted --out is caught as well.
            if (word == "--out" || word.startsWith("--out="))
                return refuse(QStringLiteral("--out: the prefix names the job's result"));
        }
        // A line with just run.zela becomes the arguments --session run.zela.
        if (job.args.first().endsWith(".zela")) {
            if (job.args.size() > 1)
                return refuse(QStringLiteral("a session file stands alone on its line"));
            job.args.prepend("--session");
            job.session = true;
        }
        for (const Job& earlier : std::as_const(jobs)) {
            if (samePrefix(earlier.prefix, job.prefix))
                return refuse(QStringLiteral("the prefix %1 is line %2's too")
                                  .arg(QFile::decodeName(job.prefix))
                                  .arg(earlier.line));
        }
        jobs.append(job);
    }
    return true;
}
