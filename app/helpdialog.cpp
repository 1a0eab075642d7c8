/*
 * Builds the help window: the form is set up once and its text widget filled with a fixed HTML
 * page. The page comes from a static function, so its text can be had without creating a dialog.
 */
#include "app/helpdialog.h"

HelpDialog::HelpDialog(QWidget* parent)
    : QDialog(parent)
{
    // Must come first: it creates the widgets, and helpText points to nothing usable before it.
    form.setupUi(this);
    form.helpText->setHtml(page());
}

// The adjacent literals join into one string, so the whole page is a single entry for translators.
// Changing any word of it changes the key, and a translation made for the old text is no longer
// found until it is updated.
QString HelpDialog::page()
{
    return tr("<h3>Using zela</h3>"
              "<ol>"
              "<li><b>References.</b> Choose the spectra of known valence in the rows Ref 1 to "
              "Ref 4 (\"Sel.\", a dropped file, or a path typed into the field and Return), tick "
              "\"Use\" and enter each \"Valence\".</li>"
              "<li><b>Target.</b> Choose the spectrum of the sample to analyse.</li>"
              "<li><b>Edge.</b> The edge energy is found from the first reference; drag the marker "
              "lines in the graphs or type \"Edge[eV]\".</li>"
              "<li><b>Maps.</b> Choose a map for each energy point (or \"Import stack…\"), tick "
              "the points to use and choose the method: four points or non-equivalent.</li>"
              "<li><b>Calculate.</b> The results are calculated whenever an input changes; "
              "\"Show Res. Map\" shows the chosen map, \"Show Graphs\" the spectra and "
              "histograms.</li>"
              "<li><b>Look closer.</b> Click a cell of a map for its spectrum and fit in the "
              "Region graph; Control and drag for a region.</li>"
              "<li><b>Write.</b> \"Write\" saves the recorded maps and their histograms; an "
              "existing file is replaced only when you say Yes.</li>"
              "</ol>"
              "<p>Wheel: zoom; Shift and drag: pan; double click: the whole data again. The "
              "message log below the panel says what happened, errors in red.</p>"
              "<p>zela-batch runs the same analysis without a window; see README.md.</p>");
}
