#pragma once
// Evaluation harness: answer and pair files, the evaluation CSV and the headless "-prof" runs.
#include <QList>
#include <QString>
#include <QStringList>

// One pair of an answer file, the path that sorts first in a.
struct AnswerPair {
    QString a;
    QString b;
};

// Pairs of an answer file ("#base" line, "#" and "//" comments, paths made absolute against the
// answer file's folder), appended in file order. Pairs naming something that exists but is not a
// regular file (a folder, device or pipe) are skipped with a warning on the standard error.
// False, out unchanged, when the file is missing, not a regular file or cannot be read.
bool readAnswerPairs(const QString &path, QList<AnswerPair> &out);
// The same as pair keys ("a,b").
bool readAnswerFile(const QString &path, QStringList &keys);

// Pair keys of a pair file: the first two CSV fields as written; a field holding "#" and all
// after it are dropped. Empty when the file cannot be read.
QStringList readPairFile(const QString &path);

// Scores a result CSV against a right and a similar pair file per similarity range of width
// step and writes the table to outCsv. False when the result CSV cannot be read, the output
// cannot be written or step is not a positive number.
bool writeEvalCsv(const QString &outCsv, const QString &resultCsv, const QString &rightFile,
                  const QString &similarFile, float step);

// Exit statuses of the "-prof" runs.
enum ProfStatus { PROF_OK = 0, PROF_FAILED = 1, PROF_BAD_INPUT = 2 };

// Runs one evaluation on the arguments that followed "-prof" (mode word first); returns the
// process exit status.
int profMain(const QStringList &args);
int profBinFile(const QStringList &args);
int profAvgHash(const QStringList &args);
int profOpenCVFile(const QStringList &args);
