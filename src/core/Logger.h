#pragma once
// The optional log file: one line per call, a fixed 9-character level prefix,
// then the caller's text. Process-wide; opened at start-up for "-log" and closed
// at exit. Nothing is written unless the B_LOG setting is on.
#include <QString>

class QFile;

class Logger {
public:
    enum Level { LevelDebug, LevelInfo, LevelWarning, LevelError, LevelCritical, LevelPlain, LevelCount };

    // Creates the log and opens the file for appending; does nothing when a
    // log exists already (the new name is ignored). A file that cannot be
    // opened leaves a log that writes nothing.
    static void open(const QString &fileName);
    // Closes the file and frees the log; writers then do nothing.
    static void close();

    static void info(const QString &text);
    static void warning(const QString &text);
    static void error(const QString &text);
    static void plain(const QString &text);

    // True while a log exists and its file is open for writing.
    static bool isOpen();
    // The name passed to open(); empty when no log exists.
    static QString fileName();
    // The prefix of a level ("INFO     " ...; empty for the plain level).
    static QString prefix(Level level);

private:
    explicit Logger(const QString &fileName);
    ~Logger();
    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    void closeFile();
    static void write(Level level, const QString &text);

    QString strFileName;
    QFile *file = nullptr;

    static Logger *pInstance;
};

// The current local date and time as "yyyy/MM/dd hh:mm:ss.zzz".
QString timeStamp();
