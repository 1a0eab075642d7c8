#pragma once

#include "session/analysissession.h"
#include "session/provenance.h"

// The session a window edits when it has fields for only some of its inputs. It starts from a
// session (opened, or the window's own) and what the window showed of it; each edit takes what
// the window shows now, and the fields that differ from what it showed before are written into
// the session. What the window has no field for, and what nobody touched, stays as it was, to
// the byte.
class EditedSession
{
public:
    // Starts from session, which the window shows as shown.
    void reset(const AnalysisSession& session, const AnalysisSession& shown);
    // Takes what the window shows now; the parts of the session that changed.
    AnalysisSession::Parts edit(const AnalysisSession& shown);
    // The session with what the window shows now, leaving this one as it is.
    AnalysisSession with(const AnalysisSession& shown) const;

    const AnalysisSession& session() const { return held; }

    // The file the session was opened from or saved as (empty: none), holding the session
    // with shown.
    void setFile(const QString& path, const AnalysisSession& shown);
    // The session with shown is as its file holds it (folders and threads aside).
    bool inItsFile(const AnalysisSession& shown) const;
    // Where outputs made now come from: the file while the session is as it holds it, else the
    // session's text alone; and the inputs used.
    Provenance provenance(const AnalysisSession& shown) const;

private:
    AnalysisSession held;
    AnalysisSession lastShown;
    QString filePath;
    AnalysisSession asFiled;
};
