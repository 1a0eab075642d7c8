#pragma once

// zela-batch as the tests start it (the built program, ZELV_BATCH_PATH) and its result map
// file read back.

#include <QFile>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct Run
{
    int status = -1; // -1: did not finish
    QString out;
    QString err;
};

// What a started process gave, once it has ended (killed after two minutes).
inline Run finishRun(QProcess& p)
{
    Run r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    if (p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline Run runBatch(const QStringList& args,
                    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZELV_BATCH_PATH), args);
    return finishRun(p);
}

// The rows of a result map file of the non-equivalent method, by column name ("x", "y", …).
inline QList<QMap<QString, double>> readResult(const QString& path)
{
    QList<QMap<QString, double>> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QStringList columns;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).simplified();
        if (line.startsWith(QLatin1String("# x y"))) {
            columns = line.mid(2).split(QLatin1Char(' '));
            // The coordinates are written x first, whatever the column line says.
            columns[0] = QStringLiteral("x");
            columns[1] = QStringLiteral("y");
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList items = line.split(QLatin1Char(' '));
        QMap<QString, double> row;
        for (int i = 0; i < items.size() && i < columns.size(); ++i)
            row.insert(columns.at(i), items.at(i).toDouble());
        rows.append(row);
    }
    return rows;
}
