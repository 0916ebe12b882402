#pragma once

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Text and value helpers shared across the program.

// "1", "t", "true" give true, "0", "f", "false" false (any case); *ok tells whether the text was one of them.
bool parseBool(const QString &text, bool *ok = nullptr);
bool parseBool(const QString &text, bool &ok);

// Decimal text with "," every three digits from the right (1234567 gives 1,234,567).
QString numberWithSeparators(qint64 value);

// head + text + tail.
QString surroundText(const QString &text, const QString &head, const QString &tail);

// Same length and equal items at every position.
bool equalStringLists(const QStringList &a, const QStringList &b);
bool equalByteArrayLists(const QList<QByteArray> &a, const QList<QByteArray> &b);

// Fields of one comma-separated (or other separator) line; a field in double quotes may hold the
// separator and "" inside quotes stands for one quote. With stripQuotes false a quoted field keeps
// its enclosing quotes.
QStringList splitCsvLine(const QString &line, QChar separator = QLatin1Char(','), bool stripQuotes = true);

// One field for a comma-separated line: as it is, or in double quotes (inner quotes doubled) when it
// holds the separator, a quote or a line break. splitCsvLine reads it back.
QString csvField(const QString &text, QChar separator = QLatin1Char(','));

// splitCsvLine with quotes stripped, cut at the first field holding the marker: that field keeps its
// text before the marker and the later fields are dropped.
QStringList splitCsvLineCut(const QString &line, const QString &marker, QChar separator = QLatin1Char(','));

// Colour of a similarity value in the result tables: red for 0 through to blue for 1, lightened.
QColor simValueColor(float value);

// Name difference emphasis.

// Aligns the whole first name with a stretch of the second and gives one mark per character:
// -1 not aligned (one name empty), 0 same character, 2 inserted or left out, 3 different character,
// 9 outside the aligned stretch. Marks of 2 or more are emphasised.
void alignNames(const QString &first, const QString &second, QList<int> &marksFirst, QList<int> &marksSecond);

// The text with head before and tail after every run of emphasised characters; the text unchanged when
// the marks do not fit it.
QString wrapCharsAt(const QString &text, const QList<int> &marks, const QString &head, const QString &tail);

// Replaces both names by their marked-up forms.
void markNameDiff(QString &first, QString &second, const QString &head, const QString &tail);

// True when a sorts before b in natural order (p2.jpg before p10.jpg). Not a strict weak order for
// every mix of names; use it with a stable merge sort.
bool naturalNameLess(const QString &a, const QString &b);

// Stable merge sort that stays within bounds for any comparison, also one that is not a strict weak
// order (such as naturalNameLess).
template <typename T, typename Less> void stableMergeSort(QList<T> &list, Less less) {
    const qsizetype n = list.size();
    if (n < 2) return;
    QList<T> tmp(n);
    // Bottom-up: merge runs of width 1, 2, 4 ... alternately from list to tmp and back.
    QList<T> *from = &list;
    QList<T> *to = &tmp;
    for (qsizetype width = 1; width < n; width *= 2) {
        for (qsizetype lo = 0; lo < n; lo += 2 * width) {
            const qsizetype mid = qMin(lo + width, n);
            const qsizetype hi = qMin(lo + 2 * width, n);
            qsizetype i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // Take from the right run only when it is strictly less: keeps equal items in order.
                if (less((*from)[j], (*from)[i]))
                    (*to)[k++] = std::move((*from)[j++]);
                else
                    (*to)[k++] = std::move((*from)[i++]);
            }
            while (i < mid)
                (*to)[k++] = std::move((*from)[i++]);
            while (j < hi)
                (*to)[k++] = std::move((*from)[j++]);
        }
        std::swap(from, to);
    }
    if (from != &list) list = std::move(*from);
}

// Stable sort of names by naturalNameLess.
void naturalOrder(QStringList &names);
