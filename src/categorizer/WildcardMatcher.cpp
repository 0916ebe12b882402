#include "WildcardMatcher.h"

namespace {

// Characters with a meaning inside a regular-expression set; escaped to stand for themselves.
bool isSetSpecial(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
           c == QLatin1Char('^');
}

// The regular expression of pattern without anchors.
QString convert(const QString &pattern) {
    QString out;
    out.reserve(pattern.size() * 2);
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            out += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('.');
        } else if (c == QLatin1Char('[')) {
            // A set: "[", an optional "!" (negation), then members up to the next "]"; a "]"
            // right after the opening is a member, as in shell globs.
            qsizetype j = i + 1;
            bool negate = false;
            if (j < n && pattern.at(j) == QLatin1Char('!')) {
                negate = true;
                ++j;
            }
            const qsizetype first = j;
            if (j < n && pattern.at(j) == QLatin1Char(']')) ++j;
            while (j < n && pattern.at(j) != QLatin1Char(']'))
                ++j;
            if (j >= n || j == first) {
                // No closing "]" (or "[]"): the "[" is an ordinary character.
                out += QRegularExpression::escape(QString(c));
                continue;
            }
            out += QLatin1Char('[');
            if (negate) out += QLatin1Char('^');
            for (qsizetype k = first; k < j; ++k) {
                const QChar m = pattern.at(k);
                if (isSetSpecial(m)) out += QLatin1Char('\\');
                out += m;
            }
            out += QLatin1Char(']');
            i = j;
        } else {
            out += QRegularExpression::escape(QString(c));
        }
    }
    return out;
}

// Runs of plain characters (outside "*", "?" and sets) of a pattern, as the converter reads it.
QStringList literalRuns(const QString &pattern, bool *onlyOneRun) {
    QStringList runs;
    QString cur;
    bool other = false; // "?" or a set seen
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        bool plain = true;
        if (c == QLatin1Char('*') || c == QLatin1Char('?')) {
            plain = false;
            other = other || c == QLatin1Char('?');
        } else if (c == QLatin1Char('[')) {
            qsizetype j = i + 1;
            if (j < n && pattern.at(j) == QLatin1Char('!')) ++j;
            const qsizetype first = j;
            if (j < n && pattern.at(j) == QLatin1Char(']')) ++j;
            while (j < n && pattern.at(j) != QLatin1Char(']'))
                ++j;
            if (j < n && j != first) {
                plain = false;
                other = true;
                i = j;
            }
        }
        if (plain) {
            cur += c;
        } else if (!cur.isEmpty()) {
            runs.append(cur);
            cur.clear();
        }
    }
    if (!cur.isEmpty()) runs.append(cur);
    if (onlyOneRun) *onlyOneRun = !other && runs.size() <= 1;
    return runs;
}

bool toAsciiLower(const QString &text, QByteArray &out, quint64 *chars = nullptr) {
    out.resize(text.size());
    char *d = out.data();
    quint64 m[2] = {0, 0};
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u > 127) return false;
        const char l = (u >= 'A' && u <= 'Z') ? char(u + 32) : char(u);
        *d++ = l;
        m[l >> 6] |= quint64(1) << (l & 63);
    }
    if (chars) {
        chars[0] |= m[0];
        chars[1] |= m[1];
    }
    return true;
}

} // namespace

WildcardText::WildcardText(const QString &t) : text(t) { ascii = toAsciiLower(t, asciiLower, chars); }

QString WildcardMatcher::toRegularExpression(const QString &pattern) {
    return QRegularExpression::anchoredPattern(convert(pattern));
}

WildcardMatcher::WildcardMatcher(const QString &pattern) : strPattern(pattern) {
    // Paths may hold line breaks: "." and sets must match them too.
    const auto options = QRegularExpression::CaseInsensitiveOption |
                         QRegularExpression::DotMatchesEverythingOption;
    // "*x*" with x free of wildcards at its ends is a search for x anywhere: anchoring with ".*" on
    // both sides gives the same answer at a higher cost.
    QString inner = pattern;
    if (inner.size() >= 2 && inner.startsWith(QLatin1Char('*')) && inner.endsWith(QLatin1Char('*'))) {
        while (inner.startsWith(QLatin1Char('*')))
            inner.remove(0, 1);
        while (inner.endsWith(QLatin1Char('*')))
            inner.chop(1);
        bSearch = true;
        rx = QRegularExpression(convert(inner), options);
    } else {
        rx = QRegularExpression(toRegularExpression(pattern), options);
    }
    rx.optimize();

    bool oneRun = false;
    const QStringList runs = literalRuns(bSearch ? inner : pattern, &oneRun);
    QString longest;
    bool allAscii = true;
    QByteArray lower;
    for (const QString &r : runs) {
        if (r.size() > longest.size()) longest = r;
        allAscii = allAscii && toAsciiLower(r, lower, chars);
    }
    if (!allAscii) chars[0] = chars[1] = 0;
    if (!longest.isEmpty() && toAsciiLower(longest, literal)) {
        bLiteralOnly = bSearch && oneRun;
    } else {
        literal.clear();
    }
}

bool WildcardMatcher::matches(const WildcardText &subject) const {
    if (!rx.isValid()) return false;
    if (strPattern.isEmpty()) return subject.text.isEmpty();
    // Plain ASCII against plain ASCII: ignoring case is lower-casing both, so the literal test is exact.
    if (subject.ascii && !literal.isEmpty()) {
        if ((chars[0] & ~subject.chars[0]) || (chars[1] & ~subject.chars[1])) return false;
        const bool found = QByteArrayView(subject.asciiLower).indexOf(QByteArrayView(literal)) >= 0;
        if (!found || bLiteralOnly) return found;
    }
    return rx.match(subject.text).hasMatch();
}
