#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The energies of a stack: read from a list file or from the stack's file names, taken from
// keV where they are, checked, and picked for methods that take a few of them.
class EnergyList
{
public:
    // Energies all below this are in keV.
    static constexpr double KeVBelow = 100;

    // One energy a line: a line's first item (blank-separated) is the number; empty lines and
    // lines starting with '#' or '*' are skipped.
    static bool readFile(const QString& path, QList<double>& energies, QString& error);
    // The number followed by "eV" in each file's name (the last such number of a name), e.g.
    // 7112.5 from "Fe_7112.5eV_001.tif".
    static bool fromFileNames(const QStringList& files, QList<double>& energies, QString& error);
    // The energy list a stack file has by default: its path with the suffix replaced by .txt.
    static QString defaultListFile(const QString& stackFile);

    // Every energy must be a finite positive number, all in one unit (none a factor of about
    // 1000 from the others); energies all below KeVBelow are then multiplied by 1000, and note
    // says "energies of <source> read as keV" (empty otherwise).
    static bool check(QList<double>& energies, const QString& source, QString& note,
                      QString& error);

    // No energy twice (readFile checks its list itself, naming the lines).
    static bool distinct(const QList<double>& energies, const QString& source, QString& error);

    // For each wanted energy the index of the nearest stack energy. An error when one is
    // farther from it than half the local step (the step of the stack's energies on the side
    // of the wanted one; outside the stack's range, the step at that end) or when two wanted
    // energies pick the same stack energy.
    static bool pick(const QList<double>& stackEnergies, const QList<double>& wanted,
                     QList<int>& indices, QString& error);
};
