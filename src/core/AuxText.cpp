#include "AuxText.h"

#include <QLatin1String>

#include <QPair>

#include <cmath>
#include <limits>
#include <vector>

bool parseBool(const QString &text, bool *ok) {
    const QString t = text.toLower();
    bool value = false;
    bool valid = true;
    if (t == QLatin1String("1") || t == QLatin1String("t") || t == QLatin1String("true"))
        value = true;
    else if (t == QLatin1String("0") || t == QLatin1String("f") || t == QLatin1String("false"))
        value = false;
    else
        valid = false;
    if (ok) *ok = valid;
    return value;
}

bool parseBool(const QString &text, bool &ok) {
    return parseBool(text, &ok);
}

QString numberWithSeparators(qint64 value) {
    QString digits = QString::number(value);
    const int signLen = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (qsizetype pos = digits.size() - 3; pos > signLen; pos -= 3)
        digits.insert(pos, QLatin1Char(','));
    return digits;
}

QString surroundText(const QString &text, const QString &head, const QString &tail) {
    return head + text + tail;
}

namespace {

template <typename T> bool equalListsFromBack(const QList<T> &a, const QList<T> &b) {
    if (a.size() != b.size()) return false;
    // Lists of paths usually differ near their end.
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        if (a.at(i) != b.at(i)) return false;
    return true;
}

} // namespace

bool equalStringLists(const QStringList &a, const QStringList &b) {
    return equalListsFromBack(a, b);
}

bool equalByteArrayLists(const QList<QByteArray> &a, const QList<QByteArray> &b) {
    return equalListsFromBack(a, b);
}

QString csvField(const QString &text, QChar separator) {
    const bool needs = text.contains(separator) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!needs) return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList splitCsvLine(const QString &line, QChar separator, bool stripQuotes) {
    QStringList fields;
    if (line.isEmpty()) return fields;

    const QChar quote = QLatin1Char('"');
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        QString field;
        bool quoted = false;
        if (line.at(i) == quote) {
            quoted = true;
            field += quote;
            ++i;
            while (i < n) {
                const QChar c = line.at(i);
                if (c != quote) {
                    field += c;
                    ++i;
                    continue;
                }
                if (i + 1 < n && line.at(i + 1) == quote) { // escaped quote
                    field += quote;
                    field += quote;
                    i += 2;
                    continue;
                }
                // Closing quote; whatever follows it up to the separator belongs to the field too.
                field += quote;
                ++i;
                while (i < n && line.at(i) != separator)
                    field += line.at(i++);
                break;
            }
        } else {
            while (i < n && line.at(i) != separator)
                field += line.at(i++);
        }

        if (quoted) {
            if (field.size() >= 2 && field.startsWith(quote) && field.endsWith(quote))
                field = field.mid(1, field.size() - 2);
            field.replace(QLatin1String("\"\""), QLatin1String("\""));
            if (!stripQuotes) field = quote + field + quote;
        }
        fields << field;

        if (i >= n) break;
        ++i; // the separator
        if (i >= n) {
            fields << QString(); // a separator at the end adds an empty field
            break;
        }
    }
    return fields;
}

QStringList splitCsvLineCut(const QString &line, const QString &marker, QChar separator) {
    QStringList fields = splitCsvLine(line, separator, true);
    if (marker.isEmpty())
        return fields; // every text holds the empty marker; cutting would lose the whole line
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const qsizetype at = fields.at(i).indexOf(marker, 0, Qt::CaseSensitive);
        if (at >= 0) {
            fields[i].truncate(at);
            fields.erase(fields.begin() + i + 1, fields.end());
            break;
        }
    }
    return fields;
}

QColor simValueColor(float value) {
    float x = value;
    if (std::isnan(x)) x = 0.0f; // no hue for a value that is not a number; show it as the lowest
    x = qBound(0.0f, x, 1.0f);
    QColor color;
    color.setHsv(static_cast<int>(x * 240.0f), 255, 255, 255);
    return color.lighter(150);
}

// ---- name difference emphasis ----

void alignNames(const QString &first, const QString &second, QList<int> &marksFirst,
                QList<int> &marksSecond) {
    marksFirst = QList<int>(first.size(), -1);
    marksSecond = QList<int>(second.size(), -1);
    if (first.isEmpty() || second.isEmpty()) return;

    const qsizetype rows = first.size() + 1;
    const qsizetype cols = second.size() + 1;
    // The table holds 16-bit distances, which reach at most rows + cols; very long texts (these are
    // meant for file names) are left without emphasis rather than overflowing or using huge memory.
    if (rows + cols > 32000 || rows * cols > 16 * 1024 * 1024) return;

    std::vector<qint16> table(static_cast<size_t>(rows * cols));
    auto D = [&](qsizetype r, qsizetype c) -> qint16 & { return table[static_cast<size_t>(r * cols + c)]; };
    for (qsizetype c = 0; c < cols; ++c)
        D(0, c) = 0; // the first name may start anywhere in the second
    for (qsizetype r = 0; r < rows; ++r)
        D(r, 0) = static_cast<qint16>(r);
    for (qsizetype r = 1; r < rows; ++r) {
        const QChar a = first.at(r - 1);
        for (qsizetype c = 1; c < cols; ++c) {
            if (a == second.at(c - 1))
                D(r, c) = D(r - 1, c - 1);
            else
                D(r, c) = static_cast<qint16>(1 + qMin(qMin(D(r - 1, c), D(r - 1, c - 1)), D(r, c - 1)));
        }
    }

    // Where the first name ends in the second: the smallest value of the last row, the rightmost on ties.
    qsizetype endCol = 0;
    for (qsizetype c = 1; c < cols; ++c)
        if (D(rows - 1, c) <= D(rows - 1, endCol)) endCol = c;

    // Walk back to row 0 or column 0, then follow the path forwards.
    QList<QPair<qsizetype, qsizetype>> path;
    qsizetype r = rows - 1, c = endCol;
    path.prepend({r, c});
    while (r > 0 && c > 0) {
        const qint16 diag = D(r - 1, c - 1);
        const qint16 up = D(r - 1, c);
        const qint16 left = D(r, c - 1);
        if (diag <= up && diag <= left) {
            --r;
            --c;
        } else if (left <= up) {
            --c;
        } else {
            --r;
        }
        path.prepend({r, c});
    }

    // Row i / column j stand for character i-1 / j-1 of the names.
    const qsizetype startRow = path.first().first;
    const qsizetype startCol = path.first().second;
    for (qsizetype k = 0; k < startRow; ++k)
        marksFirst[k] = 9;
    for (qsizetype k = 0; k < startCol; ++k)
        marksSecond[k] = 9;
    for (qsizetype k = 1; k < path.size(); ++k) {
        const qsizetype pr = path.at(k - 1).first, pc = path.at(k - 1).second;
        const qsizetype nr = path.at(k).first, nc = path.at(k).second;
        if (nr > pr && nc > pc) {
            const int mark = first.at(pr) == second.at(pc) ? 0 : 3;
            marksFirst[pr] = mark;
            marksSecond[pc] = mark;
        } else if (nr > pr) {
            marksFirst[pr] = 2;
        } else {
            marksSecond[pc] = 2;
        }
    }
    // The path always ends in the last row, so only the second name can have characters after it.
    for (qsizetype k = endCol; k < second.size(); ++k)
        marksSecond[k] = 9;
}

QString wrapCharsAt(const QString &text, const QList<int> &marks, const QString &head, const QString &tail) {
    if (marks.isEmpty() || marks.size() != text.size()) return text;
    QString out;
    out.reserve(text.size() + 4 * (head.size() + tail.size()));
    bool inside = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool emphasised = marks.at(i) >= 2;
        if (emphasised && !inside) {
            out += head;
            inside = true;
        } else if (!emphasised && inside) {
            out += tail;
            inside = false;
        }
        out += text.at(i);
    }
    if (inside) out += tail;
    return out;
}

void markNameDiff(QString &first, QString &second, const QString &head, const QString &tail) {
    QList<int> marksFirst, marksSecond;
    alignNames(first, second, marksFirst, marksSecond);
    first = wrapCharsAt(first, marksFirst, head, tail);
    second = wrapCharsAt(second, marksSecond, head, tail);
}

// ---- natural order ----

namespace {

inline bool isAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The last run of digits of a name (the one followed only by non-digits) and the run of non-digits
// right before it. False when the name holds no digit.
struct TrailingNumber {
    qsizetype prefixStart = 0;
    qsizetype numStart = 0;
    qsizetype numEnd = 0;
};

bool findTrailingNumber(const QString &s, TrailingNumber &t) {
    qsizetype end = s.size();
    while (end > 0 && !isAsciiDigit(s.at(end - 1)))
        --end;
    if (end == 0) return false;
    qsizetype start = end;
    while (start > 0 && isAsciiDigit(s.at(start - 1)))
        --start;
    qsizetype prefix = start;
    while (prefix > 0 && !isAsciiDigit(s.at(prefix - 1)))
        --prefix;
    t.prefixStart = prefix;
    t.numStart = start;
    t.numEnd = end;
    return true;
}

// The digits as an int; false beyond the int range.
bool digitsToInt(const QString &s, qsizetype from, qsizetype to, int &value) {
    qint64 v = 0;
    for (qsizetype i = from; i < to; ++i) {
        v = v * 10 + (s.at(i).unicode() - '0');
        if (v > std::numeric_limits<int>::max()) return false;
    }
    value = static_cast<int>(v);
    return true;
}

} // namespace

bool naturalNameLess(const QString &a, const QString &b) {
    const bool aDigit = !a.isEmpty() && isAsciiDigit(a.at(0));
    const bool bDigit = !b.isEmpty() && isAsciiDigit(b.at(0));
    if (aDigit == bDigit) {
        TrailingNumber ta, tb;
        int na = 0, nb = 0;
        if (findTrailingNumber(a, ta) && findTrailingNumber(b, tb) &&
            digitsToInt(a, ta.numStart, ta.numEnd, na) && digitsToInt(b, tb.numStart, tb.numEnd, nb)) {
            if (aDigit) return na < nb;
            const QStringView pa = QStringView(a).mid(ta.prefixStart, ta.numStart - ta.prefixStart);
            const QStringView pb = QStringView(b).mid(tb.prefixStart, tb.numStart - tb.prefixStart);
            if (pa.compare(pb, Qt::CaseInsensitive) == 0) return na < nb;
        }
    }
    return a.toLower() < b.toLower();
}

void naturalOrder(QStringList &names) {
    stableMergeSort(names, naturalNameLess);
}
