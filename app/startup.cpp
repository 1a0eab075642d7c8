/*
 * Picks the language at start-up: the last -j or -e among the arguments decides, Japanese when
 * neither is given, and that answer steers both translator set-ups.
 */
#include "app/startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace Startup {

bool translationWanted(int argc, const char* const* argv)
{
    bool wanted = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromUtf8(argv[i]);
        if (arg == QLatin1String("-j"))
            wanted = true;
        else if (arg == QLatin1String("-e"))
            wanted = false;
    }
    return wanted;
}

void setUpTranslation(QCoreApplication& app, QTranslator& translator, bool wanted)
{
    // Null delimiters and suffix: the loader then appends ".qm" and finds the resource.
    if (wanted)
        (void)translator.load(QStringLiteral(":zelv_ja_JP"),
                              QCoreApplication::applicationDirPath());
    // The application keeps a pointer to the translator and does not own it, so the caller must
    // keep it alive.
    app.installTranslator(&translator);
}

bool setUpQtTranslation(QCoreApplication& app, QTranslator& translator, bool wanted)
{
    // Not wanted and not found both give false, with nothing installed.
    if (!wanted ||
        !translator.load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    app.installTranslator(&translator);
    return true;
}

} // namespace Startup
