/*
 * Writes the lines of a run to an optional report file and to the standard streams. Each call
 * converts its text to the local 8-bit encoding and flushes at once, so output written before a
 * long step or an abort is not left in a buffer.
 */
#include "ProfReport.h"

#include <cstdio>

namespace {

void writeTo(FILE *stream, const QString &text, bool lineEnd) {
    QByteArray bytes = text.toLocal8Bit();
    if (lineEnd) bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Needed above all for outRaw(): text without a line end would otherwise stay invisible during
    // the sleep it announces.
    std::fflush(stream);
}

} // namespace

ProfReport::~ProfReport() {
    close();
}

bool ProfReport::open(const QString &path) {
    // An open QFile must be closed before it is given another name.
    close();
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
}

void ProfReport::line(const QString &text) {
    // Lets callers write report lines without first asking whether a report was requested.
    if (!file.isOpen()) return;
    QByteArray bytes = text.toLocal8Bit();
    bytes.append('\n');
    file.write(bytes);
    file.flush();
}

void ProfReport::lines(const QStringList &texts) {
    for (const QString &t : texts)
        line(t);
}

void ProfReport::close() {
    if (file.isOpen()) file.close();
}

void ProfReport::out(const QString &text) {
    writeTo(stdout, text, true);
}

void ProfReport::err(const QString &text) {
    // The run's own error-stream output (usage, errors, warnings), whatever the logging rules.
    writeTo(stderr, text, true);
}

void ProfReport::outRaw(const QString &text) {
    writeTo(stdout, text, false);
}
