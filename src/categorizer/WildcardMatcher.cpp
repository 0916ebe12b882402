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

} // namespace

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
}

bool WildcardMatcher::matches(const QString &text) const {
    if (!rx.isValid()) return false;
    if (strPattern.isEmpty()) return text.isEmpty();
    return rx.match(text).hasMatch();
}
