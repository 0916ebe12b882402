#pragma once
// Output of an evaluation run: the optional report file and the standard streams, one record
// per line, each line written out at once, texts in the local 8-bit encoding.
#include <QFile>
#include <QString>
#include <QStringList>

class ProfReport {
public:
    ProfReport() = default;
    ~ProfReport();
    ProfReport(const ProfReport &) = delete;
    ProfReport &operator=(const ProfReport &) = delete;

    // Creates or replaces the report file; false when it cannot be written.
    bool open(const QString &path);
    bool isOpen() const { return file.isOpen(); }
    // A line of the report file; nothing when no report file is open.
    void line(const QString &text);
    void lines(const QStringList &texts);
    void close();

    // A line on the standard output / standard error.
    static void out(const QString &text);
    static void err(const QString &text);
    // Text on the standard output without a line end.
    static void outRaw(const QString &text);

private:
    QFile file;
};
