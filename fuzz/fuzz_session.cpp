// libFuzzer target: an analysis file (.zela), opened; what it gives is written and opened
// again unchanged.
#include "fuzz/fuzzinput.h"
#include "session/analysissession.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzinput::write(data, size, QStringLiteral("input.zela"));
    AnalysisSession session;
    QString error;
    // Parsed from memory; the same path goes into each call below, so a difference between the
    // texts can't come from it.
    if (!AnalysisSession::fromJson(QByteArray(reinterpret_cast<const char*>(data), int(size)),
                                   path, session, error))
        return 0;
    // The first text written is the baseline, not the input: the comparison below is between two
    // outputs of toJson.
    const QByteArray text = session.toJson(path);
    AnalysisSession again;
    if (!AnalysisSession::fromJson(text, path, again, error))
        fuzzinput::fail("AnalysisSession: its own text refused", error);
    // Comparing texts covers whatever toJson writes without a field-by-field comparison here.
    if (again.toJson(path) != text)
        fuzzinput::fail("AnalysisSession: changed in a round trip");
    return 0;
}
