#pragma once
// Diagnostics: one logging category per layer ("tavo.core", "tavo.model", "tavo.pipeline",
// "tavo.bin", "tavo.avghash", "tavo.opencv", "tavo.prof"), each declared once in a small header
// of its layer. Warnings show by default; debug and info lines only when asked for, for example
// QT_LOGGING_RULES="tavo.*.debug=true".
// Output the program promises (the evaluation report and its error lines, batch errors, the
// error-stream lines of the jobs, "nThread=", skipped entries, the debug dump of a graph) does
// not go through these: it is written where it always is, whatever the logging rules say.
#include <QLoggingCategory>

// Defines the category function fn() for the category name in a header: one object per
// process, whichever library calls it.
#define TAVO_LOG_CATEGORY(fn, name)                                                                \
    inline const QLoggingCategory &fn() {                                                           \
        static const QLoggingCategory category(name, QtWarningMsg);                                 \
        return category;                                                                            \
    }

TAVO_LOG_CATEGORY(lcCore, "tavo.core")
