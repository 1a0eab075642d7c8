#pragma once

#include <QList>
#include <QObject>

class ARefFile;

// The reference rows in order, with their signals gathered into collective ones (the owner
// connects every row's changedUse(bool) and selectedFile() to these). The rows are not owned.
class RefFiles : public QObject
{
    Q_OBJECT

public:
    explicit RefFiles(QObject* parent = nullptr);

    // The valence of the n-th used row (from 0) in row order; 0 when fewer rows are used or
    // the text is not a number.
    double usedValence(int n) const;

    QList<ARefFile*> refs;

signals:
    void changedUse();
    void selectedFile();
};
