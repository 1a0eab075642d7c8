#pragma once

class QCoreApplication;
class QTranslator;

// Process start-up shared by main() and its tests.
namespace Startup {

// Whether the Japanese catalogue is wanted: "-j" asks for it, "-e" for English, the last one
// wins, anything else is ignored. argv[0] is the program name.
bool translationWanted(int argc, const char* const* argv);

// Loads the compiled-in catalogue when wanted and installs the translator in any case.
// A failed load is not reported: the texts then stay in English.
void setUpTranslation(QCoreApplication& app, QTranslator& translator, bool wanted);
// Qt's own texts (file dialogs, OK / Cancel) in Japanese when wanted: the platform's catalogue
// qtbase_ja from Qt's translations folder. False when it is not there.
bool setUpQtTranslation(QCoreApplication& app, QTranslator& translator, bool wanted);

} // namespace Startup
