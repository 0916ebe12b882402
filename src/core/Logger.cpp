#include "Logger.h"

#include "AppSettings.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

const char *const kPrefixes[Logger::LevelCount] = {"DEBUG    ", "INFO     ", "WARNING  ",
                                                   "ERROR    ", "CRITICAL ", ""};

// The GUI thread and the compute threads write at the same time; one lock
// around open, close and each whole line keeps lines from interleaving.
QMutex gLogMutex;

} // namespace

Logger *Logger::pInstance = nullptr;

Logger::Logger(const QString &fileName) : strFileName(fileName) {
    auto *f = new QFile(fileName);
    // Text mode gives the platform's line end; Append keeps earlier runs' lines.
    if (f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        file = f;
    } else {
        delete f;
    }
}

Logger::~Logger() {
    closeFile();
}

void Logger::closeFile() {
    if (!file) return;
    file->close();
    delete file;
    file = nullptr;
}

void Logger::open(const QString &fileName) {
    QMutexLocker lock(&gLogMutex);
    if (pInstance) return;
    pInstance = new Logger(fileName);
}

void Logger::close() {
    QMutexLocker lock(&gLogMutex);
    delete pInstance;
    pInstance = nullptr;
}

bool Logger::isOpen() {
    QMutexLocker lock(&gLogMutex);
    return pInstance && pInstance->file;
}

QString Logger::fileName() {
    QMutexLocker lock(&gLogMutex);
    return pInstance ? pInstance->strFileName : QString();
}

QString Logger::prefix(Level level) {
    if (level < 0 || level >= LevelCount) return QString();
    return QString::fromLatin1(kPrefixes[level]);
}

void Logger::info(const QString &text) {
    write(LevelInfo, text);
}
void Logger::warning(const QString &text) {
    write(LevelWarning, text);
}
void Logger::error(const QString &text) {
    write(LevelError, text);
}
void Logger::plain(const QString &text) {
    write(LevelPlain, text);
}

void Logger::write(Level level, const QString &text) {
    // Read on every call so that switching the setting takes effect at the next line.
    if (!settingBool(B_LOG)) return;
    // The local 8-bit encoding is the system code page.
    QByteArray line = prefix(level).toLocal8Bit();
    line += text.toLocal8Bit();
    line += '\n';
    QMutexLocker lock(&gLogMutex);
    if (!pInstance || !pInstance->file) return;
    // One write per line, flushed at once, so a line is in the file whole when the call returns.
    pInstance->file->write(line);
    pInstance->file->flush();
}

QString timeStamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss.zzz"));
}
