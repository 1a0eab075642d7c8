/*
 * Folds what a window shows into a fuller session by a three-way comparison of the values shown
 * before, the values shown now and the session held. The comparison runs on the JSON form of all
 * three, and its result is read back as a session. The file check and the provenance use the same
 * merge without storing it; only a reset or an edit moves the held session and its baseline, which
 * must always move together.
 */
#include "session/editedsession.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// Field by field through the file's own form, so that every input the file keeps is merged,
// also those added after this was written.
QJsonObject objectOf(const AnalysisSession& s)
{
    // The empty path keeps file names absolute, so the same file compares equal in all three
    // objects.
    return QJsonDocument::fromJson(s.toJson(QString())).object();
}

// Where before and now agree, held keeps its own value, even a different one. Arrays other than
// record are replaced whole, so one changed element brings the entire array from now.
void merge(QJsonObject& held, const QJsonObject& before, const QJsonObject& now)
{
    QSet<QString> keys;
    for (const QJsonObject* o : {&before, &now}) {
        for (auto it = o->begin(); it != o->end(); ++it)
            keys.insert(it.key());
    }
    for (const QString& key : std::as_const(keys)) {
        const QJsonValue was = before.value(key);
        const QJsonValue is = now.value(key);
        if (was == is)
            continue;
        if (is.isUndefined()) {
            held.remove(key);
        } else if (was.isObject() && is.isObject() && held.value(key).isObject()) {
            QJsonObject part = held.value(key).toObject();
            merge(part, was.toObject(), is.toObject());
            held.insert(key, part);
        } else if (key == QLatin1String("record")) {
            // Maps the window has no box for were never shown: they stay recorded.
            QJsonArray record = is.toArray();
            // With was [A, B], is [A] and held [A, B, X] the result is [A, X]: B was shown and
            // taken out, X was never shown.
            for (const QJsonValue& name : held.value(key).toArray()) {
                if (!was.toArray().contains(name) && !record.contains(name))
                    record.append(name);
            }
            held.insert(key, record);
        } else {
            held.insert(key, is);
        }
    }
}

} // namespace

void EditedSession::reset(const AnalysisSession& session, const AnalysisSession& shown)
{
    held = session;
    lastShown = shown;
}

AnalysisSession::Parts EditedSession::edit(const AnalysisSession& shown)
{
    const AnalysisSession before = held;
    held = with(shown);
    // Set only after with() has compared against the old baseline; set before, shown would equal
    // it and the edit would be lost.
    lastShown = shown;
    return held.changed(before);
}

AnalysisSession EditedSession::with(const AnalysisSession& shown) const
{
    if (shown == lastShown)
        return held;
    QJsonObject merged = objectOf(held);
    merge(merged, objectOf(lastShown), objectOf(shown));
    AnalysisSession s;
    QString error;
    // The file's own form always reads back; were it not so, nothing is taken.
    if (!AnalysisSession::fromJson(QJsonDocument(merged).toJson(), QString(), s, error))
        return held;
    return s;
}

void EditedSession::setFile(const QString& path, const AnalysisSession& shown)
{
    filePath = path;
    asFiled = with(shown);
}

bool EditedSession::inItsFile(const AnalysisSession& shown) const
{
    // Folders and threads change no result.
    const AnalysisSession::Parts ignored = AnalysisSession::Window | AnalysisSession::Threads;
    return !filePath.isEmpty() && !(with(shown).changed(asFiled) & ~ignored);
}

Provenance EditedSession::provenance(const AnalysisSession& shown) const
{
    Provenance p = Provenance::ofThisProgram();
    const AnalysisSession now = with(shown);
    // The bytes on disk are recorded, not a fresh toJson(), so the hash matches the file; if it
    // cannot be opened, the text goes in without a path.
    QFile file(filePath);
    if (inItsFile(shown) && file.open(QIODevice::ReadOnly))
        p.setSession(filePath, file.readAll());
    else
        p.setSession(QString(), now.toJson(QString()));
    for (const QString& input : now.inputFiles(true))
        p.addInput(input);
    return p;
}
